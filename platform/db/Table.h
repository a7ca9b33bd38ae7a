#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbHooks.h"
#include "platform/db/Field.h"
#include "platform/db/TableDef.h"

struct TTableRule;

enum class TDataSetState { Inactive, Browse, Insert, Append, Edit };

// A saved position: the row it names, whatever happens to other rows.
struct TBookmark {
  qint64 rowId = 0;
  bool valid = false;
  friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

struct TLocateOptions {
  bool caseInsensitive = false;  // text fields compare without regard to case
  bool partialKey = false;       // a text value matches the fields that begin with it
};

// A cursor over one table.
//
// It walks the rows in the order of its current index (the primary index when none is named,
// the order rows were added in for a table without one), restricted by its range, its master
// link and its filter. The order of the rows it walks is read once and kept: a walk is not
// disturbed by edits made during it (an edited row keeps its place until the cursor is
// refreshed), a deleted row leaves the walk at the next row, and a row added by this program
// joins at the next move. Rows that another program commits show from the next First, Last,
// Refresh, RecordCount, search or change of order on.
//
// First leaves Bof set and Last leaves Eof set; Next at the last row sets Eof and stays there,
// Prior at the first sets Bof; so `for (t.First(); !t.Eof(); t.Next())` visits every row once,
// as the suite's walks are written. Moving while a row is being edited posts it when a field was
// changed and cancels it otherwise.
//
// Reading, searching and walking take no lock; every post and delete is its own transaction
// unless the database has one open (see TDatabase).
class TTable : public TFieldOwner, private TDbUser {
public:
  explicit TTable(TDatabase& db, const QString& tableName = {});
  ~TTable();
  TTable(const TTable&) = delete;
  TTable& operator=(const TTable&) = delete;

  TDatabase* Database() const { return m_db; }
  // The name as given ("AllPolls.DB"); can change only while the cursor is closed.
  const QString& TableName() const { return m_tableName; }
  void SetTableName(const QString& tableName);
  // The name the table is stored under ("AllPolls"); empty while closed.
  const QString& StoredName() const { return m_stored; }

  // EDbTableNotFound when the table does not exist. Opening stands on the first row.
  void Open();
  // A row being edited or inserted is given up.
  void Close();
  bool Active() const { return m_state != TDataSetState::Inactive; }
  TDataSetState State() const { return m_state; }
  // Reads the rows and the current row's values again.
  void Refresh();

  // Navigation.
  void First();
  void Last();
  bool Next();   // false (and Eof) when there is no next row
  bool Prior();  // false (and Bof) when there is no prior row
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  int RecordCount();
  // Whether the walk has no row; rows another program committed count too. Asked of the table
  // itself when the walk has not been read.
  bool IsEmpty();
  // Position of the current row among the rows walked (0-based), -1 when there is none.
  int RecNo();
  void MoveTo(int position);

  // Fields of the table in column order; they stay valid while the cursor lives and the
  // table's definition does not change.
  int FieldCount() const { return int(m_fields.size()); }
  TField& Fields(int index);
  // Without regard to case; EDbFieldNotFound when the table has no such field.
  TField& FieldByName(const QString& name);
  TField* FindField(const QString& name);
  // A number of this set of field objects, which no other set in the program ever has: it
  // changes when Open makes them anew (the definition changed), so that whoever keeps
  // pointers to fields can tell they are still these (0 before the first Open).
  quint64 FieldSetId() const { return m_fieldSetId; }
  const TTableDef& Definition() const { return m_def; }

  // Indexes: the current one by name, empty for the primary index. Changing the index keeps
  // the current row and drops the range.
  const QString& IndexName() const { return m_indexName; }
  void SetIndexName(const QString& name);
  QList<TIndexDef> Indexes() const { return m_def.indexes; }
  // The current index; nullptr when the table has none and walks in the order rows were added.
  const TIndexDef* CurrentIndex() const;

  // Key searches on the current index with values for its first fields (one or more, each typed
  // as its field or as text). FindKey stands on the first row with exactly that key and answers
  // true, or answers false and stays where it was; FindNearest stands on the first row at or
  // after the key in index order, or on the last row when there is none (then false).
  bool FindKey(const QVariantList& keyValues);
  // The stored value of FieldName, as its AsString gives it, on the row FindKey would stand on,
  // read without moving and without the rest of the row; false when there is none. For the
  // many look-ups of one field by key that a listing or a printout makes.
  bool FindKeyString(const QVariantList& keyValues, const QString& fieldName, QString& text);
  bool FindNearest(const QVariantList& keyValues);
  // Stands on the first row, in the current order, whose fields hold the values; false and
  // no move when there is none.
  bool Locate(const QStringList& fieldNames, const QVariantList& values, TLocateOptions options = {});
  bool Locate(const QString& fieldName, const QVariant& value, TLocateOptions options = {}) {
    return Locate(QStringList{fieldName}, QVariantList{value}, options);
  }

  // Restricts the walk to the rows whose key on the current index lies between low and high
  // (both included), each given for the first one or more key fields; stands on the first.
  void SetRange(const QVariantList& low, const QVariantList& high);
  void CancelRange();
  bool HasRange() const { return m_hasRange; }

  // Rows for which the callback answers false are skipped; it reads the candidate row through
  // the cursor's fields. An empty callback shows every row again. Stands on the first row.
  void SetFilter(std::function<bool(TTable&)> accept);

  TBookmark GetBookmark() const { return {m_rowId, m_hasRow}; }
  // Stands on the bookmarked row; false (and no move) when it is gone or outside the walk.
  bool GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark);

  // Master-detail: this cursor walks only the rows whose detail fields equal the master's
  // current values of the master fields, and follows the master as it moves. A master without
  // a current row (or with a null link value) leaves the detail without rows. New detail rows
  // take the link values.
  void SetMasterLink(TTable* master, const QStringList& masterFields, const QStringList& detailFields);
  void SetMasterLink(TTable* master, const QString& fieldName) { SetMasterLink(master, {fieldName}, {fieldName}); }
  void ClearMasterLink();
  TTable* Master() const { return m_master; }

  // Editing. Insert and Append start a new row (posting a row being edited first); Edit starts
  // editing the current row, or a new row when there is none. Post writes the row and stands on
  // it, Cancel gives it up. An auto-increment field holds its number after the post.
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  // Deletes the current row and stands on the next one, or on the last when it was the last
  // (then Eof). EDbInvalidState when there is no row.
  void Delete();
  // Append, the values in column order (fewer values leave the rest null), Post. A failure
  // leaves nothing behind.
  void AppendRecord(const QVariantList& values);
  bool Modified() const;
  // Whether the field was given a value since the row began to be edited or inserted.
  bool FieldModified(int index) const;
  // Whether a rule of the table (TableRules.h) keeps the field itself.
  bool KeptByRule(const QString& fieldName) const;

  // Hooks. Before-hooks abort their operation by throwing.
  THook<TTable&> OnNewRecord;  // a new row was started; set defaults here
  THook<TTable&> BeforePost;
  THook<TTable&> AfterPost;
  THook<TTable&> BeforeDelete;
  THook<TTable&> AfterDelete;
  THook<TTable&, int> OnDataChanged;  // a field changed (its index), or -1: the row or the rows changed
  THook<TTable&> OnViewChanged;       // rows came or went, or their order changed

  // The stored values of the row at a position, without moving the cursor (for grids).
  bool PeekRow(int position, std::vector<QVariant>& values);

  // TFieldOwner
  const QVariant& StoredValue(int index) const override;
  void SetStoredValue(int index, QVariant stored) override;
  const QString& OwnerName() const override { return m_stored.isEmpty() ? m_tableName : m_stored; }

private:
  struct TStamp {
    quint64 table = ~0ull;
    quint64 global = ~0ull;
    friend bool operator==(const TStamp&, const TStamp&) = default;
  };

  void DatabaseClosing() override;
  void CheckActive() const;
  void CheckBrowseMode();
  void StartNewRow(TDataSetState state);
  void ValidateRow(bool allFields) const;
  void PostInsert();
  void PostEdit();

  // Statements.
  QSqlQuery& Prepared(std::unordered_map<QString, std::unique_ptr<QSqlQuery>>& cache, const QString& sql);
  // Runs a statement; on failure raises with What, whose "%1" is the table's name.
  void Run(QSqlQuery& query, const char* what);
  void ReleaseStatements();
  static void Bind(QSqlQuery& query, int position, const QVariant& stored);
  void ReadValues(const QSqlQuery& query, int firstColumn, std::vector<QVariant>& out) const;

  // The walk.
  TStamp CurrentStamp() const;
  bool ListFresh() const { return m_listValid && m_listStamp == CurrentStamp(); }
  void SyncExternal();
  void BuildView();
  void BuildList();
  void EnsureList();
  void ResolvePosition();
  int IndexOf(qint64 rowId);
  // Where a row of these values would stand in the walk: the position of the first row after it.
  int PlaceOf(const std::vector<QVariant>& values, qint64 rowId);
  bool LoadRow(qint64 rowId);
  // LoadRow from the rows read ahead; see the source.
  bool LoadAhead(qint64 rowId);
  bool AheadValid() const;
  void DropAhead();
  void MoveToPosition(int position);
  bool Step(int delta);
  // First (last false) or Last: stands on that end of the walk, read afresh.
  void StandAtEnd(bool last);
  // Stands on that end found by itself, without reading the walk; false when the walk must be
  // read for it (a filter decides which rows are in it).
  bool StandAtEndUnlisted(bool last);
  void StandOnFound(const QSqlQuery& query);
  // A search's statement: the walk's own conditions and the search's, in the walk's order.
  QString SearchSql(QStringList where) const;
  // Runs a search's statement and stands on the first row found that is in the walk.
  bool RunSearch(QSqlQuery& query);
  void NoRow();
  void FireDataChanged(int field);
  void FireViewChanged();
  int BindView(QSqlQuery& query);
  QString KeySql(int keyField) const;
  QVariant KeyStorage(int keyField, const QVariant& value) const;

  // Master-detail.
  void MasterChanged();
  bool ReadMasterValues(QVariantList& values) const;

  TDatabase* m_db;
  QString m_tableName;
  QString m_stored;
  TTableDef m_def;
  TDatabase::TTableState* m_tableState = nullptr;
  TDataSetState m_state = TDataSetState::Inactive;

  std::vector<std::unique_ptr<TField>> m_fields;
  QHash<QString, int> m_fieldExact;
  QHash<QString, int> m_fieldFolded;
  int m_autoIncField = -1;
  quint64 m_fieldSetId = 0;
  QString m_columnList;  // "a", "b", ... in column order

  // Current index, its order and the restrictions of the walk.
  QString m_indexName;
  int m_indexPosition = -1;
  QList<int> m_keyFields;  // field numbers of the current index's fields
  qsizetype m_linkedKeys = 0;  // how many of them, from the first, the master link holds equal
  QString m_orderBy;
  QString m_orderByReversed;
  bool m_hasRange = false;
  QVariantList m_rangeLow, m_rangeHigh;  // stored forms
  std::function<bool(TTable&)> m_filter;
  const std::vector<QVariant>* m_filterRow = nullptr;
  QString m_viewWhere;  // conditions joined by AND, empty for none
  QVariantList m_viewValues;
  bool m_viewEmpty = false;

  TTable* m_master = nullptr;
  QStringList m_masterFields, m_detailFields;
  QVariantList m_masterValues;
  bool m_masterHasValues = false;
  std::vector<TTable*> m_details;

  // The walk: row ids in order, read once.
  std::vector<qint64> m_list;
  bool m_listValid = false;
  // The cursor stands on an end it found without reading the walk, and the table is as it was
  // then (the stamp): an edit of that row reads the walk first, so that the row keeps its place.
  bool m_unlistedEnd = false;
  TStamp m_unlistedStamp;
  quint64 m_listSerial = 0;  // moves whenever the walk's rows change
  TStamp m_listStamp;
  qint64 m_dataVersion = -1;
  QHash<qint64, int> m_listIndex;
  bool m_listIndexValid = false;

  // The current row.
  bool m_hasRow = false;
  qint64 m_rowId = 0;
  int m_position = -1;
  bool m_positionKnown = false;
  bool m_eof = true;
  bool m_bof = true;
  std::vector<QVariant> m_values;
  std::vector<char> m_modified;
  std::vector<std::shared_ptr<const TTableRule>> m_rules;  // the table's own, found at Open
  std::vector<QVariant> m_savedValues;  // of the row being edited, for Cancel
  bool m_savedHasRow = false;           // the row stood on before an insert, for Cancel
  qint64 m_savedRowId = 0;

  std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_rowStatements;   // not tied to the walk
  std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_viewStatements;  // rebuilt with the walk
  std::unique_ptr<QSqlQuery> m_fetch;
  // Insert statements by the columns they give ('1' for a column given): a column without a
  // value is left out, so that a row binds only what it holds, unless the table has a column
  // with a default value (which a left-out column would take instead of null).
  struct TStatement;
  void PrepareInto(TStatement& made, const QString& sql, const char* what);
  std::unordered_map<std::string, std::unique_ptr<TStatement>> m_inserts;
  int m_hasDefaults = -1;  // unknown until the first insert
  std::string m_insertKey;
  // Rows of the walk read ahead while the database holds a transaction: their row ids and
  // values, the next of them a step forward takes, and what they were read at (the stamp,
  // the transaction and the walk).
  std::vector<qint64> m_aheadIds;
  std::vector<std::vector<QVariant>> m_aheadRows;
  size_t m_aheadNext = 0;
  TStamp m_aheadStamp;
  quint64 m_aheadTransaction = 0;
  quint64 m_aheadList = 0;
  std::unordered_map<QString, std::unique_ptr<TStatement>> m_aheadStatements;  // by their SQL
  std::unordered_map<quint64, std::unique_ptr<QSqlQuery>> m_findStatements;
  // By their shape: the field read, the key values given and which of them are null, and
  // whether a filter stands (the walk's own conditions drop them when they change).
  std::unordered_map<quint64, std::unique_ptr<TStatement>> m_lookupStatements;
};
