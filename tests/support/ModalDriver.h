#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs Drive on the next modal window that opens (other than the one given),
// once the event loop shows it.
inline void WhenModal(std::function<void(QWidget*)> drive, QWidget* notThis = nullptr) {
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, [timer, clock, drive, notThis] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool ready = modal && modal != notThis && modal->isVisible();
    // A window that never opens is a failure of the test, not a hang.
    if (!ready && clock->elapsed() < 20000) return;
    timer->stop();
    timer->deleteLater();
    delete clock;
    if (!ready) {
      ADD_FAILURE() << "no modal window opened";
      return;
    }
    drive(modal);
  });
  timer->start();
}
