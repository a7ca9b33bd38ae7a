#pragma once

#include <functional>
#include <memory>
#include <tuple>

#include "framework/forms/EcrPrgFrmUnit.h"
#include "framework/TableTextTransfer.h"

class QAction;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// TFrmEcrPrgMntCtrl: the single-form editor with OK, Cancel, Print, Help,
// Export and Import on its top panel. Editors put their controls into Body().
class TFrmEcrPrgMntCtrl : public TFrmEcrPrgMnt {
  Q_OBJECT

public:
  explicit TFrmEcrPrgMntCtrl(QWidget* parent = nullptr);

  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }
  QPushButton* btnPrint() const { return m_print; }
  QPushButton* btnHelp() const { return m_help; }
  QPushButton* btnExport() const { return m_export; }
  QPushButton* btnImport() const { return m_import; }
  QHBoxLayout* TopPanel() const { return m_top; }
  QVBoxLayout* Body() const { return m_body; }
  QAction* ShortCut(const QString& name) const;
  // The table text export and import of the editor, made on first use.
  TTableTextTransfer& TableExport();

  void ExportClick();
  void ImportClick();
  // The help of the program editors.
  void HelpClick();

protected:
  // Replaces the menu's shortcuts: (name, keys, action) in order.
  void SetShortCuts(const QList<std::tuple<QString, QString, std::function<void()>>>& shortCuts);
  QString ExportFolder() const;

private:
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_help = nullptr;
  QPushButton* m_export = nullptr;
  QPushButton* m_import = nullptr;
  QHBoxLayout* m_top = nullptr;
  QVBoxLayout* m_body = nullptr;
  QList<QAction*> m_shortCuts;
  std::unique_ptr<TTableTextTransfer> m_tableExport;
};
