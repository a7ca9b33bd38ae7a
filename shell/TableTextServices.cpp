/*
 * Lets code that knows only the framework's table text interfaces work with the text format of
 * TKDBBackup. One shared format object is registered with the framework; it hands out a new
 * transfer or stamp holder on request and passes the text conversions to static functions of
 * TKDBBackup. Transfers and stamp holders carry state between calls, while the format object has
 * none and can serve every caller.
 */
#include "shell/TableTextServices.h"

#include "framework/TableTextTransfer.h"
#include "shell/KDbBckp.h"

namespace {

class TBackupTransfer : public TTableTextTransfer {
public:
  void SetDatabaseName(const QString& value) override { m_backup.SetDatabaseName(value); }
  void SetWorkDir(const QString& value) override { m_backup.SetWorkDir(value); }
  void SetEmptyTables(bool value) override { m_backup.SetEmptyTables(value); }
  void SetExportChanges(bool value) override { m_backup.SetExportChanges(value); }
  void SetDateLastSent(double value) override { m_backup.SetDateLastSent(value); }
  void SetUpdate(bool value) override { m_backup.SetUpdate(value); }
  QString TextFileName(const QString& fileBase) const override { return m_backup.TextFileName(fileBase); }
  void ExportTable(const QString& tableName, const QString& fileBase) override {
    m_backup.ExportTable(tableName, fileBase);
  }
  int ImportTable(const QString& tableName, const QString& fileBase) override {
    return m_backup.ImportTable(tableName, fileBase);
  }
  int ImportFieldsFile(const QString& tableName, const QString& fileName) override {
    return m_backup.ImportFieldsFile(tableName, fileName);
  }

private:
  // Held by value, so the options set on a transfer stay with it and apply to the exports and
  // imports made through the same object.
  TKDBBackup m_backup;
};

class TBackupStamps : public TTableTextStamps {
public:
  void Read(TTable& table) override { m_stamps.Read(table); }
  void KeepIfUnchanged(TTable& table) const override { m_stamps.KeepIfUnchanged(table); }

private:
  // Read and KeepIfUnchanged share this, so both have to be called on the same object.
  TKDBBackup::TStoredStamps m_stamps;
};

class TBackupFormat : public TTableTextFormat {
public:
  // The caller owns the new transfer, which starts with the backup's default options.
  std::unique_ptr<TTableTextTransfer> NewTransfer() const override { return std::make_unique<TBackupTransfer>(); }
  std::unique_ptr<TTableTextStamps> NewStoredStamps() const override { return std::make_unique<TBackupStamps>(); }
  QString FieldText(const TField& field) const override { return TKDBBackup::FieldText(field); }
  void SetFieldText(TField& field, const QString& text) const override { TKDBBackup::SetFieldText(field, text); }
  bool IsBlobField(const TField& field) const override { return TKDBBackup::IsBlobField(field); }
  QList<QList<TTableTextItem>> ParseText(const QString& text) const override {
    QList<QList<TTableTextItem>> lines;
    for (const QList<TKDBBackup::TItem>& parsed : TKDBBackup::ParseText(text)) {
      // A line is added even when the parser found no items in it, so positions match the
      // parser's: lines of 3, 0 and 2 items stay three lists. The reference is used only until the
      // next emplace_back, which may move the lists.
      QList<TTableTextItem>& line = lines.emplace_back();
      for (const TKDBBackup::TItem& item : parsed) line.push_back({item.text, item.quoted, item.line});
    }
    return lines;
  }
  QString DecodeText(const QByteArray& bytes) const override { return TKDBBackup::DecodeText(bytes); }
  QString FileNotFoundText() const override { return TKDBBackup::FileNotFoundText(); }
  QString ImportedText(int rows, const QString& fileName) const override {
    return TKDBBackup::ImportedText(rows, fileName);
  }
  QString LineErrorText(int line, const QString& fileName, const QString& reason) const override {
    return TKDBBackup::LineErrorText(line, fileName, reason);
  }
};

}  // namespace

void InstallTableTextServices() {
  // The framework is given a bare pointer, so the object has to outlive this call. Being static it
  // is built on the first call, and a later call passes the same address.
  static const TBackupFormat format;
  SetTableTextFormat(&format);
}
