#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "framework/EcrUnitDialogs.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/DbHooks.h"

class QAbstractButton;
class QLineEdit;
class QPrinter;
class TField;
class TTable;
class tEcrPrg;
class tEcrPrgMaint;

// A step the user gave up in an editor (a Cancel answered to a question
// raised on the way, as a row is about to be deleted): whoever catches it
// ends the step without a message.
TW_EXCEPTION_CLASS(EAbort, Exception)

// TFrmEcrPrgMnt: the base of every program editor. It binds the form to the
// table of one program: the data source (the program's maintenance source),
// the table, whose new rows get this form's defaults, and the program.
//
// Single controls are bound to fields by name (BindField): they show the
// current row and write into it before it is posted.
class TFrmEcrPrgMnt : public QDialog, public TEcrMaintenanceForm {
  Q_OBJECT

public:
  explicit TFrmEcrPrgMnt(QWidget* parent = nullptr);
  ~TFrmEcrPrgMnt() override;

  // The class reference of an editor of class T: the form is made, bound
  // with CreateMnt and shown modally by the program's maintenance source.
  template <class T>
  static TEcrMaintenanceFormClass ClassOf(const QString& name) {
    return {name, [](tEcrPrgMaint& source, TTable& dataSet, tEcrPrg& prg) -> std::unique_ptr<TEcrMaintenanceForm> {
              auto form = std::make_unique<T>();
              form->CreateMnt(&source, dataSet, &prg);
              return form;
            }};
  }

  // Binds the form (see the class comment); with a program the caption
  // becomes its name. Every bound control then shows the current row.
  virtual void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg);

  tEcrPrgMaint* dtsToUse() const { return m_dataSource; }
  TTable* tblToUse() const { return m_table; }
  tEcrPrg* Prg() const { return m_prg; }

  // TEcrMaintenanceForm
  void SetCaption(const QString& caption) override { setWindowTitle(caption); }
  void ShowModal() override;

  // Puts the current row into edit and shows it in the bound controls.
  virtual void FormActivate();
  // Modal result OK; with the button's tag 0 (or no button) a pending edit
  // or insert is posted and the form closes. Editors check their fields
  // first and call it when the checks pass; Accepted() tells whether the
  // last call got through.
  virtual void btnOKClick(QAbstractButton* sender);
  virtual void btnCancelClick();
  virtual void btnPrintClick();
  // The defaults of a new row: empty text, 0, false, 1999-01-01, 01:00, the
  // current date and time, zero bytes; blobs, memos and auto-increment
  // fields left alone.
  virtual void tblToUseNewRecord(TTable& table);
  static void SetNewRowDefaults(TTable& table);

  // The tag of a button, as the no-close mode of OK reads it.
  static int Tag(const QAbstractButton* button);
  static void SetTag(QAbstractButton* button, int tag);
  bool Accepted() const { return m_accepted; }

  // A control that shows a field of the current row: a line edit, check
  // box, combo box (its text, or with Indexed its item number), spin box or
  // typed entry field.
  void BindField(QWidget* control, const QString& fieldName, bool indexed = false);
  // The bound controls show the current row.
  void LoadControls();
  // The bound controls' values go into the row, which is put into edit
  // first; the engine's error when one does not convert (nothing is
  // written then) focuses that control.
  void StoreControls();
  // Posts a pending edit or insert, bound controls first.
  void PostPending();
  void CancelPending();
  // Write changes the table to use in one transaction, anything pending
  // cancelled first; an error cancels what it left pending, is shown, and
  // gives false (nothing written). True, with nothing done, when the table
  // is not open.
  bool WriteInOne(const std::function<void(TTable&)>& write);
  // WriteInOne over the rows keyed 1 to Count: Write puts row N into edit's
  // fields; a row the table lacks is passed over.
  bool WriteNumberedRows(int count, const std::function<void(TTable&, int)>& write);
  // Whether a bound entry holds text the user typed since it last showed the row.
  bool HoldsTypedText() const;
  // What the user typed into bound entries goes into the row, as a move off
  // the row first takes it; false (and told) when a value does not convert.
  bool TakeTypedText();

  // A range the number in Entry must lie in (an empty entry reads 0), told
  // with Message when it does not: checked when the user leaves the entry
  // after typing into it, and by EntriesInRange. An entry may have several,
  // checked in the order given. Text that is no number passes a range: the
  // field's own conversion tells it.
  void SetEntryRange(QLineEdit* entry, double low, double high, const QString& message);
  // Every range in the order given: false at the first refused, told, its entry focused.
  bool EntriesInRange();
  // The check made as the user leaves Entry: its ranges, then for a bound
  // entry whether its field takes the text and the register's field holds
  // the value. False when refused: told, and the focus is back in Entry.
  // Nothing is written to the row.
  bool CheckEntry(QLineEdit* entry);

  // The image of the form as a print of the window shows it.
  QImage FormImage();
  // Where Print puts the image on a page: as large as the page allows,
  // its shape kept, at the page's top left.
  static QRect ImageRectOnPage(const QSize& image, const QRect& page);
  // Print asks where (the print dialog); false prints nothing. Tests replace it.
  std::function<bool(QPrinter&)> SetUpPrinter;

  // Whether the form may close with the row it edits: a change not yet
  // posted is saved, given up or kept (the form stays) as the user answers.
  // A save that fails is told, and the form stays.
  bool ConfirmClose();
  static QString SaveChangesText() { return QStringLiteral("Save changes to the current record?"); }
  // Asked by the grid beside this form before a move of the user's there
  // leaves the row: false keeps the grid on the row. A form that writes its
  // controls only at OK asks about what is typed into them.
  virtual bool MayLeaveRow() { return true; }

protected:
  // Told whenever the bound controls are made to show the row again.
  virtual void ControlsLoaded() {}
  // Leaving an entry that holds typed text runs CheckEntry.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Editors whose OK checks their values with messages of their own leave
  // out the register's range check as the values reach the row.
  void SetCheckTypedValues(bool check) { m_checkTyped = check; }
  bool m_accepted = false;

private:
  struct TBinding {
    QPointer<QWidget> control;
    QString fieldName;
    bool indexed = false;
  };
  struct TEntryRange {
    QPointer<QLineEdit> entry;
    double low = 0;
    double high = 0;
    QString message;
  };
  // The value of a bound control as its field would hold it (EDb... when it does not convert).
  QVariant ControlValue(const TBinding& binding, const TField& field) const;
  bool InRange(const TEntryRange& range);
  void WatchEntry(QLineEdit* entry);
  // Told, with the focus back in Control first, so that a message box
  // closing hands the focus to the entry and not to where the user was going.
  static void Refuse(QWidget* control, TMsgKind kind, const QString& message);

  tEcrPrgMaint* m_dataSource = nullptr;
  TTable* m_table = nullptr;
  tEcrPrg* m_prg = nullptr;
  QList<TBinding> m_bindings;
  QList<TEntryRange> m_ranges;
  THookConnection m_newRecord;
  bool m_loading = false;
  bool m_checkTyped = true;
};
