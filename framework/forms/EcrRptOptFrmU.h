#pragma once

#include <QDialog>
#include <memory>

#include "framework/EcrUnitDialogs.h"

class QFrame;
class QPushButton;
class tEcrFnct;

// TfmEcrRptOpt ("Report Options"): the base of every options dialog of a
// report or program table. Descendants put their controls on pnlMain above
// the button panel and override LoadOptions and SaveOptions. Objects without
// options answer the seam's TfmEcrRptOptNone(), for which no dialog is made.
class TfmEcrRptOpt : public QDialog, public TEcrOptionsDialog {
  Q_OBJECT

public:
  // Makes a dialog of class T on Owner and shows the owner's options in it.
  template <class T>
  static std::unique_ptr<T> Make(tEcrFnct& owner, QWidget* parent = nullptr) {
    auto dialog = std::make_unique<T>(owner, parent);
    dialog->LoadOptions();
    return dialog;
  }
  // The class reference of an options dialog of class T.
  template <class T>
  static TEcrOptionsDialogClass ClassOf(const QString& name) {
    return {name, [](tEcrFnct& owner) -> std::unique_ptr<TEcrOptionsDialog> { return Make<T>(owner); }};
  }

  // Use Make, which loads the options once the object is complete.
  explicit TfmEcrRptOpt(tEcrFnct& owner, QWidget* parent = nullptr);

  tEcrFnct& Owner() const { return m_owner; }
  QFrame* pnlMain() const { return m_main; }
  QFrame* pnlFunctions() const { return m_functions; }
  QPushButton* btnAccept() const { return m_accept; }
  QPushButton* btnCancel() const { return m_cancel; }
  QPushButton* btnHelp() const { return m_help; }

  virtual void btnAcceptClick();
  // Store the dialog's choices into the owner's options. Base: nothing.
  virtual void SaveOptions() {}
  // Show the owner's options. Base: nothing.
  virtual void LoadOptions() {}
  void btnCancelClick();

  void SetCaption(const QString& caption) override { setWindowTitle(caption); }
  bool ShowModal() override;

private:
  tEcrFnct& m_owner;
  QFrame* m_main;
  QFrame* m_functions;
  QPushButton* m_accept;
  QPushButton* m_cancel;
  QPushButton* m_help;
};
