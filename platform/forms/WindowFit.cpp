#include "platform/forms/WindowFit.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

void FitCaption(QWidget& window) {
  // The frame's icon and its buttons take about this much of the bar.
  constexpr int kFrameButtons = 120;
  const int needed = window.fontMetrics().horizontalAdvance(window.windowTitle()) + kFrameButtons;
  window.setMinimumWidth(std::max(window.minimumWidth(), needed));
  if (window.width() < needed) window.resize(needed, window.height());
}
