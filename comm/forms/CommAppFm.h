#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "comm/CommApp.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TComPort;

// The status lights of a serial port: TXD, RXD, CTS, DSR, DCD and ERROR.
// TXD and RXD flash while bytes go and come, CTS, DSR and DCD show the line
// states, ERROR lights at a line error; all dark while nothing is watched.
class TStatusLights : public QWidget {
  Q_OBJECT

public:
  enum TLight { Txd, Rxd, Cts, Dsr, Dcd, Error, kLights };

  explicit TStatusLights(QWidget* parent = nullptr);

  // Watches Port (nullptr: none) from now on.
  void Monitor(TComPort* port);
  bool Lit(TLight light) const;
  QLabel* Lamp(TLight light) const { return m_lamps[light]; }
  // Reads the line states again (the watching timer does it every 100 ms).
  void Refresh();

private:
  void SetLit(TLight light, bool lit);

  QPointer<TComPort> m_port;
  QLabel* m_lamps[kLights] = {};
  bool m_lit[kLights] = {};
  int m_flash[kLights] = {};
  QTimer* m_timer;
};

// The session window ("Communicating with: " and the machine's id): the
// progress log, the status lights and the buttons Cancel, Cancel All and
// Print, over the session window's logic (TCommWindow), which owns it
// through its view. It never outlives that logic in use: once the logic lets
// it go it hides and goes when the event loop gets back to it.
class TfrmCommunicate : public QWidget {
  Q_OBJECT

public:
  explicit TfrmCommunicate(TCommWindow& window);
  ~TfrmCommunicate() override;

  // Where the window of a session stands: by the port's place in the queue
  // list modulo 3, on a screen of that size.
  static QPoint Placement(int queueIndex, const QSize& screen);

  TCommWindow* Window() const { return m_window; }
  QPlainTextEdit* mmoProgress() const { return m_progress; }
  QPushButton* btnCancel() const { return m_cancel; }
  QPushButton* btnCancelAll() const { return m_cancelAll; }
  QPushButton* btPrint() const { return m_print; }
  TStatusLights* Lights() const { return m_lights; }

  void ShowLog();
  void SetButtons(bool enabled);
  bool CloseOpenChoosers();
  void BringToFront();
  void Print(const QStringList& lines);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QPointer<TCommWindow> m_window;
  QPlainTextEdit* m_progress;
  QPushButton* m_cancel;
  QPushButton* m_cancelAll;
  QPushButton* m_print;
  TStatusLights* m_lights;
};

// The session window's view: the window above.
class TCommWindowForm : public TCommWindowView {
public:
  explicit TCommWindowForm(TCommWindow& window);
  ~TCommWindowForm() override;

  TfrmCommunicate* Form() const { return m_form; }

  void ShowWindow() override;
  void TakeFocus() override;
  void ButtonsEnabled(bool enabled) override;
  void LogChanged() override;
  bool CloseOpenChoosers(TCommWindow& window) override;
  void BringToFront() override;
  void Print(const QStringList& lines) override;
  void MonitorLine(TComPort* port) override;
  void LineErrorShown() override;

private:
  QPointer<TfrmCommunicate> m_form;
};

// The open session windows, oldest first.
QList<TfrmCommunicate*> CommunicateForms();
