#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>

#include "framework/KorvaneEditLogic.h"

class QFocusEvent;
class QKeyEvent;

// The one-line entry field for numbers of the editor and preference forms.
//
// It takes only what fits its mask (a "0" for every digit place, at most one
// "." and a "$" in front for a currency field): digits, one point and a minus
// in front. Leaving it checks the value against RangeLow and RangeHigh (texts,
// converted only then) and fills the decimals with zeros; a value outside them
// is told to the user and the focus stays. Programs read and write the value
// as an integer or a floating-point number. Everything the field tells the
// user goes through CurrentMessages().
//
// The field counts as entered from the moment it gets the focus until the
// focus moves on inside its window; a window losing activation (a message box,
// a menu, another program) neither leaves nor re-enters it.
//
// The length limit is the field's own (MaxLength): QLineEdit's would cut texts
// set by the program, which must show what they were given.
class TKorvaneEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TKorvaneEdit(QWidget* parent = nullptr);

  const QString& EditMask() const { return m_editMask; }
  // Corrects the mask (telling the user what was wrong with it), sets the
  // length limit to the mask's length + 1 and the range from the mask.
  void SetEditMask(const QString& mask);

  const QString& RangeHigh() const { return m_range.High; }
  void SetRangeHigh(const QString& high) { m_range.High = high; }
  const QString& RangeLow() const { return m_range.Low; }
  void SetRangeLow(const QString& low) { m_range.Low = low; }

  bool PopulateZeros() const { return m_populateZeros; }
  void SetPopulateZeros(bool populate) { m_populateZeros = populate; }

  TDataType DataType() const { return m_dataType; }
  // Switching to DTInteger cuts a mask with decimals at its point and tells the
  // user so; the range and the length limit stay as they were.
  void SetDataType(TDataType dataType);

  bool LeaveBlank() const { return m_leaveBlank; }
  void SetLeaveBlank(bool leaveBlank) { m_leaveBlank = leaveBlank; }

  // The most characters the user can type.
  int MaxLength() const { return m_maxLength; }
  void SetMaxLength(int length) { m_maxLength = length; }

  bool IsCurrency() const { return m_currency; }
  bool HasPoint() const { return m_hasPoint; }
  const QString& LastGoodText() const { return m_lastGood; }
  // The selection stays visible when the field loses the focus (floating-point fields).
  bool KeepsSelection() const { return m_dataType == TDataType::DTDouble; }

  // 0 for an empty text or a lone "-"; a text that does not convert is told
  // to the user and gives 0.
  int32_t GetAsInteger();
  void SetAsInteger(int32_t value);
  double GetAsFloat();
  // Shows the value with up to 15 significant digits and fills the decimals.
  void SetAsFloat(double value);

signals:
  // After every change of the text that the field kept.
  void Changed();
  // After the user left the field with a value inside its range.
  void Exited();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void OnTextEdited(const QString& text);
  void OnTextChanged(const QString& text);
  void DoEnter();
  void DoExit();
  void FillZeros();
  // The text as a number reads it: a currency field's "$" taken off.
  QString NumberText() const;

  QString m_editMask;
  TKorvaneRange m_range;
  bool m_populateZeros = true;
  TDataType m_dataType = TDataType::DTDouble;
  bool m_leaveBlank = false;
  int m_maxLength = 0;

  bool m_currency = false;
  bool m_hasPoint = false;
  QString m_lastGood = QStringLiteral("0");
  bool m_entered = false;
};
