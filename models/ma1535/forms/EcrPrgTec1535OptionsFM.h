#pragma once

#include <QList>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/forms/EcrPrgTecTableRowsFM.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabBar;
class QTabWidget;

// The Ma1535's option editors: the report print options and the system
// options, a check box bound to each switch of the one row; the media
// tender key's detail form; the %+ and %- preset rates; the in-store
// marking bar codes.

// A check box of an option editor: its group, caption and field.
struct TMa1535Switch {
  const char* group;
  const char* caption;
  const char* field;
};

// "Report Print Options".
class TFrmEcrPrgTec1535RptOptDM : public TFrmEcrPrgMntCtrl {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535RptOptDM(QWidget* parent = nullptr);
  static const QList<TMa1535Switch>& Switches();
};

// "System Options": the twelve addresses on three pages, four a page.
class TFrmEcrPrgTec1535SysOptDM : public TFrmEcrPrgMntCtrl {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535SysOptDM(QWidget* parent = nullptr);
  static const QList<TMa1535Switch>& Switches();
  QTabWidget* PageControl1() const { return m_pages; }
  // Shows the first page.
  void FormActivate() override;

private:
  QTabWidget* m_pages = nullptr;
};

// The media tender key of the grid's current row: its caption, the high
// and low amount limits as item numbers of their lists, and its six status
// switches.
class TFrmEcrPrg1535MediaKeyFM : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT
public:
  explicit TFrmEcrPrg1535MediaKeyFM(QWidget* parent = nullptr);
};

// "%+ and %- Preset Key Rate Setting": the rate and taxes of key 1 (%+) and
// key 2 (%-); each rate 0 to 99.99.
class TFrmEcrPrgTec1535PercentPresetFM : public TFrmEcrPrgTecTableRows {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535PercentPresetFM(QWidget* parent = nullptr);
};

// "In-Store Marking Bar Code": codes 1 to 30, five a tab. A change the user
// makes to a control is stored into its bar code at once; what the form
// shows as a tab is chosen stores nothing.
class TFrmEcrPrgTec1535BarCode : public TFrmEcrPrgMntCtrl {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535BarCode(QWidget* parent = nullptr);

  QTabBar* TabControl1() const { return m_tabs; }
  QGroupBox* Group(int k) const { return m_groups.at(k - 1); }
  QLineEdit* edtFlag(int k) const { return m_flag.at(k - 1); }
  QLineEdit* edtDigit(int k) const { return m_digit.at(k - 1); }
  QComboBox* cboData(int k) const { return m_data.at(k - 1); }
  QComboBox* cboStatus(int k) const { return m_status.at(k - 1); }
  QComboBox* cboConv(int k) const { return m_conv.at(k - 1); }

  void FormActivate() override;
  void TabControl1Change();

private:
  // Group K shows bar code 5t + K of tab t.
  void ShowTab();
  int CodeOf(int k) const;
  // Stores Value into Field of bar code Code and posts it; told when refused.
  void StoreNow(int code, const QString& field, int value);

  QTabBar* m_tabs = nullptr;
  QList<QGroupBox*> m_groups;
  QList<QLineEdit*> m_flag, m_digit;
  QList<QComboBox*> m_data, m_status, m_conv;
  bool m_showing = false;
};
