#pragma once

// How long a benchmark's step takes.

#include <QElapsedTimer>

// The seconds Body takes to run once.
template <class F>
double Seconds(F&& body) {
  QElapsedTimer timer;
  timer.start();
  body();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}
