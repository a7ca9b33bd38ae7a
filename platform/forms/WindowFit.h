#pragma once

class QWidget;

// Widens a window so that its caption shows whole in the title bar beside
// the frame's buttons, whatever its fields alone would need.
void FitCaption(QWidget& window);
