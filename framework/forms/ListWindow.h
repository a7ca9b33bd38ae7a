#pragma once

#include <QString>
#include <array>

class QDialog;
class QListWidget;
class QPushButton;
class QWidget;

// What the list windows (machines, scripts) share.

// A button of a list window, named as the scripts and tests find it, with
// its hint. None becomes the default button, so Enter in the list stays the
// list's.
QPushButton* NewListButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});

// The list filling the window above its buttons, two columns of four (Left
// and Right, row by row), at the size a list window opens with.
void LayOutListWindow(QDialog& window, QListWidget* list, const std::array<QPushButton*, 4>& left,
                      const std::array<QPushButton*, 4>& right);
