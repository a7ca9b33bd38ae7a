#pragma once

// The session tests' data folder, ports and fake link, with the windows of
// the queue and the sessions installed, the framework's own selectors and
// progress windows, and a default printer that prints to a PDF file.

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

#include "SessionTestSupport.h"
#include "support/ModalDriver.h"
#include "comm/forms/CommAppFm.h"
#include "comm/forms/CommForms.h"
#include "comm/forms/HistoryMaint.h"
#include "framework/forms/EcrFormDialogs.h"
#include "platform/report/forms/ReportPrinting.h"

class CommFormsTest : public SessionTest {
protected:
  CommFormsTest() {
    InstallCommWindows();
    m_oldPrinter = SetDefaultPrinterSource([this] {
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(PdfPath());
      return printer;
    });
  }
  ~CommFormsTest() override {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<TfmHistoryMaint*>(top)) top->close();
    UninstallCommWindows();
    SetDefaultPrinterSource(m_oldPrinter);
    DeleteLater();
  }

  QString PdfPath() const { return dir.path() + QStringLiteral("/printed.pdf"); }
  // The PDF's text; empty when pdftotext is not at hand (the caller then
  // checks only that a PDF was written).
  static QString PdfText(const QString& path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(10000) || pdftotext.exitCode() != 0) return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
  }
  static bool HavePdfToText() {
    QProcess probe;
    probe.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
    return probe.waitForFinished(5000);
  }
  // Windows let go are deleted once the event loop comes back to them.
  static void DeleteLater() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  TEcrFormDialogs dialogs;
  TScopedEcrDialogs installDialogs{dialogs};

private:
  TDefaultPrinterSource m_oldPrinter;
};
