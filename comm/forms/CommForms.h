#pragma once

#include <QString>

class QWidget;

// The windows of the queue and the sessions, installed in their seams at
// program start: the session window (TfrmCommunicate), the windows of the
// queues (TfmHistoryMaint) and "Select Action". Without them the queue and
// the sessions run the same, headless.
void InstallCommWindows();
// Takes them out again (tests).
void UninstallCommWindows();

// Opens the window of a queue ("History" or a port), or brings its open one
// to the front.
void ShowHistoryMaint(const QString& queueName);
// Opens "View Comm Log" and returns when it is closed.
void ShowCommLog(QWidget* parent = nullptr);
