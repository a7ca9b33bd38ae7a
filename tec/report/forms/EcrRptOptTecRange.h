#pragma once

#include <cstdint>

#include "tec/report/forms/EcrRptOptTec.h"

class QLabel;
class QLineEdit;

// Reads a typed code digit by digit; every other character shows the
// field's text followed by " is not a valid number." and makes the code
// invalid. An empty text is 0. False when the code is invalid (Value then
// holds the digits read).
bool TecCodeFromText(const QString& text, int64_t& value);

// A range whose From is above its To (a blank To is 0) selects nothing at
// the register: tells the user so and answers false.
bool TecRangeInOrder(int64_t from, int64_t to);

// The option dialogs that add a code selection to the TEC report options:
// the selection goes to RptOptSelOn, RptOptSelFrom and RptOptSelTo. Accept
// checks the typed codes first and stores nothing while one is invalid (the
// dialog stays open); Cancel leaves every option as it was.
class TfmEcrRptOptTecRange : public TfmEcrRptOpt {
  Q_OBJECT

public:
  TTecRadioGroup* rgMode() const { return m_mode; }
  TTecRadioGroup* rgArea() const { return m_area; }
  TTecRadioGroup* rgType() const { return m_type; }
  // nullptr where the dialog has none.
  TTecRegistersBox* gbRegisters() const { return m_registers; }
  TTecRadioGroup* rgConsolidate() const { return m_consolidate; }
  TTecRadioGroup* rgZReport() const { return m_zReport; }
  TTecRadioGroup* rgRange() const { return m_range; }
  // gbPluRange, gbCusRange or gbCashRange.
  QGroupBox* gbRange() const { return m_rangeBox; }
  QLineEdit* edtFrom() const { return m_from; }
  // nullptr in the cashier dialog.
  QLineEdit* edtTo() const { return m_to; }

  // Only SaveOptions, which closes the dialog when the codes are valid.
  void btnAcceptClick() override;
  void rgModeClick();

protected:
  struct TLayout {
    QString formName;
    QStringList areaItems;
    QStringList typeItems;
    bool registers = true;
    QStringList consolidateItems;  // empty: no consolidate control
    QString rangeCaption;
    QStringList rangeItems;
    QString rangeBoxName;
    QString rangeBoxCaption;
    QString fromCaption;
    bool to = true;
    int codeLength = 0;
  };
  TfmEcrRptOptTecRange(tEcrFnct& owner, const TLayout& layout, QWidget* parent);

  // The codes of edtFrom and edtTo (0 without that field); false, with the
  // messages shown, when one is invalid.
  bool ReadCodes(int64_t& from, int64_t& to) const;
  // The common part of LoadOptions: area, mode, type and Z report options,
  // the latter visible only for a reset; the range choice and codes.
  void LoadCommon();

  TTecRadioGroup* m_mode;
  TTecRadioGroup* m_area;
  TTecRadioGroup* m_type;
  TTecRegistersBox* m_registers = nullptr;
  TTecRadioGroup* m_consolidate = nullptr;
  TTecRadioGroup* m_zReport;
  TTecRadioGroup* m_range;
  QGroupBox* m_rangeBox;
  QLabel* m_fromLabel;
  QLabel* m_toLabel = nullptr;
  QLineEdit* m_from;
  QLineEdit* m_to = nullptr;
};

// A PLU code range, for the PLU reports.
class TfmEcrRptOptTecPLU : public TfmEcrRptOptTecRange {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecPLU(tEcrFnct& owner, QWidget* parent = nullptr);
  void LoadOptions() override;
  void SaveOptions() override;
  void rgOnClick();
  void OnOpen();
};

// A customer code range, master only.
class TfmEcrRptOptTecCustomer : public TfmEcrRptOptTecRange {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecCustomer(tEcrFnct& owner, QWidget* parent = nullptr);
  void LoadOptions() override;
  void SaveOptions() override;
  void OnOpen();
};

// Floating cashiers with one cashier code, or the non-floating cashiers of
// the terminals ticked.
class TfmEcrRptOptTecCash : public TfmEcrRptOptTecRange {
  Q_OBJECT

public:
  explicit TfmEcrRptOptTecCash(tEcrFnct& owner, QWidget* parent = nullptr);
  void LoadOptions() override;
  void SaveOptions() override;
  void rgOnClick();

  static const QStringList& FloatingTypes();
  static const QStringList& NonFloatingTypes();
};

// Gives the selection dialogs' names their windows.
void RegisterTecRangeDialogs();
