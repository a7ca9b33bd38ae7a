#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "barcoding/CheckTables.h"

class TDatabase;

// The barcode types: the value of the "Type" column everywhere in the program.
enum TBarcodeType { btCode39 = 0, btEan13, btEan8, btUpcA, btUpcE, btCode128, btMsi, btInterleaved };
inline constexpr int kBarcodeTypeCount = 8;

// One row of the scratch table "Barcodes".
struct TCodeRow {
  double Number = 0;
  double PLUCode = 0;
  QString Description;
  double Price1 = 0;
  int Type = btCode39;
  QString StrPLUCode;
  int Count = 0;
  QString Desc8;
  QString Desc16;
  QString Checkbit;
  QString Class1;
  QString Class2;
  QString Class3;
};

// The settings of the program's own INI file, section "Barcoding".
struct TProgramSettings {
  int Descriptions = 1;  // 0 "8 Characters", 1 "All Characters"
  bool Defaults = false;
  QString Preset;  // the label settings file

  static TProgramSettings Read(const QString& iniFile);
  void Write(const QString& iniFile) const;
};

// The work of the main window without the window: the scratch table of one
// run, the import of the list that Tillward hands over, code and check-digit
// editing, and the print run that turns counts into one row per label. Rows
// are named by their "Number". Messages go through CurrentMessages().
class TBarcodePrint {
public:
  // The check-digit helpers take the body at its full length and pad nothing.
  static QString UpcCheckDigit(const QString& digits);
  static QString Ean13CheckDigit(const QString& digits);
  // The UPC-A body (number system 0) a UPC-E body of six digits stands for.
  static QString UpcEExpansion(const QString& digits);
  static QString UpcECheckDigit(const QString& digits);
  // The text of a number: shortest form, up to 15 significant digits.
  static QString NumberText(double number);
  // The number's text with "0" in front until its length plus reserve is the
  // type's full length (13, 8, 12, 7); other types unpadded.
  static QString PadCode(int type, int reserve, double number);
  // The full length of a code of the type with its check digit, 0 for types without one.
  static int FullLength(int type);
  // "Yes", "No" or "N/A": whether the last digit is the code's check digit.
  static QString CheckBitText(const QString& code, int type);
  // The type a list line without a type field gets by the length of its code.
  static int TypeForLength(int length);
  // The scratch table's fields; the class columns only for the V3 form.
  static TVelFieldDefs BuildFieldDefs(bool v3);

  explicit TBarcodePrint(QString codesFolder);
  // Deletes the scratch table.
  ~TBarcodePrint();
  TBarcodePrint(const TBarcodePrint&) = delete;
  TBarcodePrint& operator=(const TBarcodePrint&) = delete;

  const QString& CodesFolder() const { return m_folder; }
  bool V3Format() const { return m_v3; }
  // Every row of a previous run goes; then the list file is read. A missing
  // or unreadable list gives an empty list and no message. allCharacters:
  // "Description" is the whole description, else its first 8 characters.
  void Start(const QString& listFile, bool allCharacters);
  // The lines of the list that were passed over (not a number where one is
  // due), as "line N: text".
  const QStringList& SkippedLines() const { return m_skipped; }

  // The rows in the current sort order.
  std::vector<TCodeRow> Rows() const;
  // Sorts by a column: ascending, or descending when that column is already
  // the ascending sort. The name of the sort index ("strPLUCode", "Price1_Desc").
  void SortBy(const QString& field);
  const QString& SortIndex() const { return m_sortIndex; }
  QString SortField() const;

  // "Set All": false with "Invalid string entered!" when the text is no integer.
  bool SetAll(const QString& countText);
  // "Set Selected"; EConvertError when the text is no integer.
  void SetSelected(const QList<double>& numbers, const QString& countText);
  void ClearAll();
  void SetCount(double number, int count);
  void SetDescriptionLength(bool allCharacters);
  // The Type cell of one row.
  void SetRowType(double number, int type);
  // "Change Selected Barcodes Type To :".
  void ChangeSelectedType(const QList<double>& numbers, int type);
  void AddCheckDigitToAll(bool force);
  void AddCheckDigitToSelected(const QList<double>& numbers, bool force);
  void RemoveCheckDigit(const QList<double>& numbers, bool force);

  // What the label dialog is handed: one row per label in ascending
  // "strPLUCode", the first code carrying the skipped places as extra copies,
  // and how many places to leave blank. It returns whether it printed.
  using TLabelDialog = std::function<bool(const std::vector<TCodeRow>& labels, int labelsToSkip)>;
  // "Print Barcodes". Stops with a message, changing nothing, on duplicate
  // codes or when no code has a count; answering No to the check-digit
  // question stops it with the counts as they were. After a print every count
  // is 0. True when the dialog was run.
  bool PrintRun(int labelsToSkip, const TLabelDialog& dialog);

  // Every field of a row, as stored.
  TCodeRow Row(double number) const;

private:
  void CheckStructure();
  void Insert(const TCodeRow& row);
  void Store(const TCodeRow& row);
  void Import(const QString& listFile, bool allCharacters);
  bool AddCheckDigit(TCodeRow& row, bool force) const;
  void DeleteFrom(double firstNumber);

  QString m_folder;
  std::unique_ptr<TDatabase> m_db;
  bool m_v3 = false;
  QString m_sortIndex = QStringLiteral("strPLUCode");
  QStringList m_skipped;
};
