#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "framework/EcrFnct.h"
#include "framework/EcrUnitDialogs.h"
#include "platform/db/TableDef.h"

class QFile;
class TTable;
class tEcrPrgMaint;

// A program id that cannot name a table file: it would reach outside the
// program folder or break the table name.
TW_EXCEPTION_CLASS(EEcrPrgIdError, Exception)
// A receive into a program whose table is open in an editor: the editor's
// rows and its unsaved row would be replaced under it.
TW_EXCEPTION_CLASS(EEcrPrgInEditor, Exception)

// What a program table can do: be sent to the register, received from it,
// edited on the PC, and be left out when all programs are sent.
enum class tEcrPrgCaps : uint8_t { EcrPrgSend = 0, EcrPrgReceive = 1, EcrPrgMaint = 2, EcrPrgNotSendAll = 3 };

class tEcrPrgCapSet {
public:
  constexpr tEcrPrgCapSet() = default;
  constexpr tEcrPrgCapSet(std::initializer_list<tEcrPrgCaps> caps) {
    for (tEcrPrgCaps c : caps) m_bits = static_cast<uint8_t>(m_bits | Bit(c));
  }
  constexpr bool Contains(tEcrPrgCaps c) const { return (m_bits & Bit(c)) != 0; }
  constexpr uint8_t Bits() const { return m_bits; }
  friend constexpr bool operator==(tEcrPrgCapSet, tEcrPrgCapSet) = default;

private:
  static constexpr uint8_t Bit(tEcrPrgCaps c) { return static_cast<uint8_t>(1u << static_cast<unsigned>(c)); }
  uint8_t m_bits = 0;
};

// One programming table of a register model (PLU file, departments, cashiers
// ...). Each program id is a program set of its own: the table lives in the
// program database as "<program id>.<TableName>", so a user can keep several
// sets of the same model side by side. The base carries identity,
// capabilities, ids and transfer times, opens (and if need be creates) the
// table, replays a received work file into it and writes its send blocks; the
// brand's program base and the model classes give the block layout, the
// record codecs, the table definition and the forms.
class tEcrPrg : public tEcrFnct {
  TW_DECLARE_CLASS(tEcrPrg)

public:
  static inline const QString kDefaultPrgId = QStringLiteral("Default");

  explicit tEcrPrg(TBare);
  ~tEcrPrg() override;

  // The component constructor; no table object yet.
  void Create(TComponent* owner) override;

  double LastMod() const { return m_lastMod; }
  double LastSvd() const { return m_lastSvd; }
  double LastSnt() const { return m_lastSnt; }
  void SetLastMod(double value) { m_lastMod = value; }
  void SetLastSvd(double value) { m_lastSvd = value; }
  void SetLastSnt(double value) { m_lastSnt = value; }

  tEcrPrgCapSet PrgCapSet() const { return GetPrgCapSet(); }
  uint8_t PrgCode() const { return GetPrgCode(); }
  QString PrgName() const { return GetPrgName(); }
  int16_t MaxRecsInBlk() const { return GetMaxRecsInBlk(); }

  // Stores the id as given; it is checked when it comes to name a table.
  void SetPrgId(const QString& id);
  // EEcrPrgIdError unless Id can be part of a table name: no path separator,
  // drive colon, "..", control character or quote.
  static void CheckPrgId(const QString& id);
  // "<program id>.<TableName>"; EEcrPrgIdError for an id that cannot name a table.
  QString PrgTableName() const;

  // The program's table, open and on its first row (see OpenTable in the source).
  TTable& OpenTable();
  // The table object, nullptr before the first OpenTable.
  TTable* Table() const { return m_table.get(); }
  tEcrPrgMaint* MaintenanceSource() const { return m_maint; }

  // Whether an editor has this program's table open (whichever program
  // object opened it). Transfers keep off such a table: a send packs from a
  // cursor of its own, a receive is refused with EEcrPrgInEditor.
  bool InEditor() const;

  // The options dialog, unless the class has none (then true at once): true
  // when it ended with OK.
  bool MntPrgOpts();

  // The program database, once it is open.
  QString GetDataBaseName() const override;

  // --- Virtual operations added, in slot order. ---

  virtual int32_t GetBlkExtraBytes() const { return 0; }
  virtual int32_t GetLastDataBlk() const { return 32767; }
  virtual int32_t GetFirstDataBlk() const { return 1; }
  virtual int32_t GetRecOffset() const { return 0; }
  virtual const TEcrFormClass* GetQrClass() const { return nullptr; }
  virtual const TEcrFormClass* GetDtlFrmClass() const { return nullptr; }
  virtual const TEcrMaintenanceFormClass* GetMntFrmClass() const { return nullptr; }
  virtual int16_t GetMaxRecsInBlk() const { return 1; }
  virtual const TEcrOptionsDialogClass* GetOptFrmClass() const { return TfmEcrRptOptNone(); }
  // The program id, "Default" while none is set.
  virtual QString GetPrgId() const;
  virtual tEcrPrgCapSet GetPrgCapSet() const;
  virtual uint8_t GetPrgCode() const { return 0; }
  virtual QString GetPrgName() const { return QStringLiteral("Undefined"); }
  // Makes the table object on the program database; the table stays closed.
  virtual void CreateTTable();
  // The program sent right after this one in the same operation; none in the base.
  virtual const TClass* GetNextPrgClass() const { return nullptr; }
  // Encodes the current row as one record into a send block at Pos; defined
  // by the brand's program base. RowIndex is the row's place in the block
  // minus one (-1 for the first row).
  virtual void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) {}
  // Fills the next send block from the table and sets BlockLen to its length,
  // 0 when no block remains (the base has none); counts BlockNo.
  virtual void PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) { blockLen = 0; }
  // Appends the records of one received block to the table.
  virtual void UnpackBlock(TTable& table, const TEcrBlock& block) {}
  // Fills a newly created table with its default rows.
  virtual void FillDefaults(TTable& table) {}
  // Called when a missing table could not be opened, before the engine creates it.
  virtual void OpenFailed(TTable& table) {}
  // The registration call of the table definition. The base registers
  // GetTableDef() when it has fields.
  virtual void CreatePrgTable(TTblScnRegistrar& registrar);
  // Runs the table definition; a library error is raised.
  virtual void DefineTable(const QString& folder);
  // Writes the table's send blocks into the work file (opened read-write by
  // the link module): Rewrite starts the file, otherwise the blocks are added
  // to those already in it, the last of which the first block may extend.
  virtual void WriteSendFile(QFile& file, bool rewrite);
  virtual void AfterWriteSendFile(QFile& file) {}
  // Replaces the table's rows by the records of the received work file
  // (ReplayRcvdFile with Replace).
  virtual void ReadRcvdFile(QFile& file);
  virtual void AfterReadRcvdFile(QFile& file) {}
  // Opens the table in the class's maintenance form ("Not Implemented" without one).
  virtual void Maintain();

  // Refuses, naming the field, a value of the current row's field FieldName
  // that the register's record cannot hold; editors call it as a value is
  // typed, long before a send would refuse the whole program. Nothing in the base.
  virtual void CheckFieldValue(TTable& table, const QString& fieldName) {}
  // The same for a value not yet in the row (an entry the user is leaving):
  // Value is what the field would hold; the row is only read for its key.
  virtual void CheckValue(TTable& table, const QString& fieldName, const QVariant& value) {}

  // The table's fields and indexes (name left empty): what the definition
  // registers and what the engine creates the table from when the
  // table-definition library cannot. Empty in the base.
  virtual TTableDef GetTableDef() const { return {}; }
  // Fields of the table that keep what only the register reads (the bits of
  // its records that no field holds): stored and sent back, shown by no
  // editor. None in the base.
  virtual QStringList GetHiddenFields() const { return {}; }

protected:
  // How a received table meets its stored rows: Replace starts from an empty
  // table; InPlace starts from the stored rows, which the blocks update (a
  // keyboard keeps its layout fields). Neither pauses between the blocks:
  // they are all in the work file.
  enum class tEcrRcvdMode { Replace, InPlace };
  // Called as a receive replay starts, before its first block.
  virtual void BeforeReplay() {}
  // The receive replay. The blocks go to UnpackBlock on a private copy of the
  // table while window messages run, so no write lock is held meanwhile and
  // another session may store in the same database; the copy then replaces
  // the table's rows in one short transaction. A failure anywhere leaves the
  // stored table as it was (LastSvd too) and passes on.
  void ReplayRcvdFile(QFile& file, tEcrRcvdMode mode);

private:
  friend void ReadEcrPrg(tEcrPrg& prg, TObjectReader& reader);
  friend void WriteEcrPrg(const tEcrPrg& prg, TObjectWriter& writer);

  double m_lastMod = 0;
  double m_lastSvd = 0;
  double m_lastSnt = 0;
  QString m_prgId;
  tEcrPrgMaint* m_maint = nullptr;  // owned as a component
  std::unique_ptr<TTable> m_table;
};

// Marks a program's table as open in an editor while the object lives.
class TEcrPrgEditorLock {
public:
  explicit TEcrPrgEditorLock(const tEcrPrg& prg);
  ~TEcrPrgEditorLock();
  TEcrPrgEditorLock(const TEcrPrgEditorLock&) = delete;
  TEcrPrgEditorLock& operator=(const TEcrPrgEditorLock&) = delete;

private:
  QString m_key;
};

// The data source of a maintenance form: bound to the program's table, with
// automatic edit, and the program it edits.
class tEcrPrgMaint : public TComponent {
  TW_DECLARE_CLASS(tEcrPrgMaint)

public:
  explicit tEcrPrgMaint(TBare) : TComponent(TBare{}) {}
  using TComponent::Create;

  // With a form class: makes the form on this source, captions it with the
  // program's name and shows it modally; without one shows "Not Implemented".
  void Create(TComponent* owner, const TEcrMaintenanceFormClass* formClass, TTable& dataSet, tEcrPrg& prg);

  TTable* DataSet() const { return m_dataSet; }
  tEcrPrg* Prg() const { return m_prg; }
  bool AutoEdit() const { return m_autoEdit; }
  bool Enabled() const { return m_enabled; }

private:
  TTable* m_dataSet = nullptr;
  tEcrPrg* m_prg = nullptr;
  bool m_autoEdit = false;
  bool m_enabled = false;
};

// The program record, registered for tEcrPrg and, by their own units, for
// every program class: the program id (never empty), LastMod, LastSvd,
// LastSnt, the 64-bit and the integer options. The reader makes the model
// being read (CurrentModel) the owner.
void ReadEcrPrg(tEcrPrg& prg, TObjectReader& reader);
void WriteEcrPrg(const tEcrPrg& prg, TObjectWriter& writer);
