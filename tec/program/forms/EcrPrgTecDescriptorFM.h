#pragma once

#include <QStringList>
#include <functional>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class TTable;

// The editors that list the register's fixed lines under explanatory names
// and let the user retype the text of the selected line: the list, and
// under it the edit in its group box.
class TfrmEcrPrgTecDescriptorList : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  TfrmEcrPrgTecDescriptorList(const QString& caption, QWidget* parent);

  QListWidget* lbxSysDescriptor() const { return m_list; }
  QGroupBox* GroupBox1() const { return m_group; }
  QLineEdit* edtDescriptor() const { return m_edit; }

protected:
  // The list's names; the first is selected.
  void SetNames(const QStringList& names);
  // Writes the rows of the table in their order, Write(row from 0) setting
  // the current one, all of them or none; false, after the message, when
  // one is refused.
  bool WriteRows(const std::function<void(TTable&, int)>& write);

private:
  QListWidget* m_list = nullptr;
  QGroupBox* m_group = nullptr;
  QLineEdit* m_edit = nullptr;
};
