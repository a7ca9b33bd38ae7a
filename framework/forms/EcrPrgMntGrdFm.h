#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <functional>
#include <memory>

#include "framework/forms/EcrPrgFrmUnit.h"
#include "platform/db/TableDef.h"
#include "framework/TableTextTransfer.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TFrmEcrPrgMntGrdQr;

// The grid's rows: the rows the cursor walks, and after them the row being
// inserted, which shows the cursor's values until it is posted. A row being
// edited shows the cursor's values too. Reading a cell never moves the
// cursor; editing one moves it to that row (posting the row left) and puts
// the value into the row without posting it.
class TEcrGridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TEcrGridModel(TTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The grid row the cursor's current row shows in; -1 for none.
  int CursorRow() const;
  bool Inserting() const;
  void Reset();
  const QString& LastError() const { return m_lastError; }
  // Posts a pending edit or insert, with what TakeTyped puts into the row
  // first. On failure the user is told; a row the user can put right (a key
  // that exists already, a value that does not fit) stays as typed, any
  // other is given up.
  bool PostRow();
  // Puts what is typed into the window's own entries (not the cells) into
  // the current row; false keeps the grid on the row.
  std::function<bool()> TakeTyped;
  // Asked first when a move of the user's is to leave the current row:
  // false keeps the grid on the row. Code that posts or moves the cursor
  // itself is never asked.
  std::function<bool()> BeforeLeaveRow;
  // The user's move off the current row: BeforeLeaveRow, then PostRow.
  bool LeaveRow();

  // A field's value as the grid shows it and offers it for editing: whole
  // numbers as their digits (a 14-digit PLU code too), money with two decimals.
  static QString CellText(const TField& field);
  static QString CellText(TFieldType type, const QVariant& value);
  // Puts typed text into a field. A number must be one of the field's form
  // (whole for integers, at most two decimals for money) with "." as its
  // decimal mark, or "," where the locale writes decimals so; anything else
  // is refused with EConvertError naming the field.
  static void SetCellText(TField& field, const QString& text, const QLocale& locale = QLocale());
  // What to tell when the row being posted has the key of another row: that
  // key as the user typed it; empty for a table without a primary index.
  static QString KeyExistsText(TTable& table);
  // Refuses a value the table cannot send (the program's CheckFieldValue):
  // a typed value it refuses is put back and the user told.
  std::function<void(TTable&, const QString&)> CheckValue;
  // Fields shown as one mask character a character (MaskedGridFields).
  QStringList MaskedFields;
  bool IsMasked(int column) const;

private:
  int StoredRows() const;

  TTable& m_table;
  QString m_lastError;
  mutable int m_storedRows = -1;
  THookConnection m_viewChanged, m_afterPost, m_afterDelete, m_dataChanged;
};

// The fields that every grid of a program class shows masked (a cashier's
// secret code); the forms library that knows the table makes them known.
void RegisterMaskedGridFields(const QString& prgClass, const QStringList& fields);
QStringList MaskedGridFields(const QString& prgClass);

// TFrmEcrPrgMntGrd: the grid editor of many rows, with its count, navigator,
// Copy, Print, Detail, Export and Import, and the search by an index's fields.
class TFrmEcrPrgMntGrd : public TFrmEcrPrgMnt {
  Q_OBJECT

public:
  explicit TFrmEcrPrgMntGrd(QWidget* parent = nullptr);
  ~TFrmEcrPrgMntGrd() override;

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;
  void tblToUseNewRecord(TTable& table) override;
  // No form class in the base; the Detail action takes the program's.
  virtual const TEcrFormClass* DetailFrmClass() const { return nullptr; }

  // The programs whose export and import ask how (the PLU kinds).
  static bool IsPluProgram(const QString& prgName);

  QLabel* lblCount() const { return m_count; }
  QTableView* DBGrid1() const { return m_grid; }
  TEcrGridModel* GridModel() const { return m_model.get(); }
  QGroupBox* rgpSearchBy() const { return m_searchBy; }
  // The entries of "Search By" (an index's fields, ";" between them) and the one chosen.
  QStringList SearchByItems() const { return m_searchItems; }
  int SearchByIndex() const;
  void SetSearchByIndex(int index);
  QLineEdit* edtSearchValue() const { return m_searchValue; }
  QPushButton* btnSearch() const { return m_search; }
  QPushButton* btnCopy() const { return m_copy; }
  QPushButton* btnPrint() const { return m_print; }
  QPushButton* btnDetail() const { return m_detail; }
  QPushButton* btnExport() const { return m_export; }
  QPushButton* btnImport() const { return m_import; }
  // The navigator: First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel.
  QToolButton* NavButton(int i) const { return m_nav.at(i); }
  QAction* ShortCut(const QString& name) const;
  // The table text export and import of the editor, made on first use.
  TTableTextTransfer& TableExport();
  TFrmEcrPrgMnt* DetailForm() const { return m_detailForm.get(); }

  void SearchClick();
  void TitleClick(int column);
  virtual void CopyClick();
  void DetailClick();
  void PrintClick();
  void ExportClick();
  void ImportClick();
  // The shortcut's delete: asks "Delete Current Record?" first.
  void DeleteClick();
  // Deletes the current row (a row being inserted is given up), asking first when Ask.
  void DeleteRow(bool ask);
  void InsertClick();
  void SaveClick();
  void CancelClick();
  void Navigate(int step);  // 0 first, 1 prior, 2 next, 3 last

  // The partial-file chooser ("Select Import File"); empty on Cancel. Tests replace it.
  std::function<QString()> ChooseImportFile;
  // Shows the listing; tests replace it to look at the listing instead.
  std::function<void(TFrmEcrPrgMntGrdQr&)> ShowListing;

  // Closing (the window's close and Escape both come here) first asks about
  // a change not yet posted, a cell still being typed in included.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;
  // Whether the navigator's delete (NavButton(5)) asks "Delete Current
  // Record?" first; an editor that asks a question of its own turns it off.
  void SetNavigatorAsksDelete(bool ask) { m_navigatorAsksDelete = ask; }

private:
  bool MayClose();
  // Posts the row for a step that stays on it. A row being inserted becomes
  // a stored row as it is posted, which a record editor beside then shows
  // afresh: that leaves the row as a move does.
  bool PostShownRow();
  void BuildForm();
  void UpdateCount();
  // Puts the grid's current cell on the cursor's row.
  void SyncGrid(int column = -1);
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
  void ImportCsv(bool overwrite, bool update, bool fieldsQuoted);
  void ReopenAfterImport();
  QString ExportFolder() const;

  QLabel* m_count = nullptr;
  QList<QToolButton*> m_nav;
  QPushButton* m_copy = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_detail = nullptr;
  QPushButton* m_export = nullptr;
  QPushButton* m_import = nullptr;
  QTableView* m_grid = nullptr;
  QGroupBox* m_searchBy = nullptr;
  QButtonGroup* m_searchGroup = nullptr;
  QStringList m_searchItems;
  QLineEdit* m_searchValue = nullptr;
  QPushButton* m_search = nullptr;
  QList<QAction*> m_shortCuts;
  std::unique_ptr<TTableTextTransfer> m_tableExport;
  std::unique_ptr<TEcrGridModel> m_model;
  std::unique_ptr<TFrmEcrPrgMnt> m_detailForm;
  THookConnection m_countAfterPost, m_countAfterDelete;
  bool m_syncing = false;
  bool m_activated = false;
  bool m_navigatorAsksDelete = true;
};
