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

// Runs Drive on the next modal window of class T, once the event loop shows it;
// windows of other classes are passed over.
template <class T>
void WhenModalOf(std::function<void(T*)> drive) {
  auto* timer = new QTimer(qApp);
  auto* tries = new int(0);
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, drive] {
    T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    const bool ready = modal && modal->isVisible();
    if (!ready && ++*tries < 10000) return;
    timer->stop();
    timer->deleteLater();
    delete tries;
    if (!ready) {
      ADD_FAILURE() << "no modal window of the class opened";
      return;
    }
    drive(modal);
  });
  timer->start();
}
