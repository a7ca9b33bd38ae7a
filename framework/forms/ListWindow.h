#pragma once

#include <QString>
#include <array>
#include <functional>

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

// A record of the list that cannot be read (Damage says which and why) can
// only go: asks whether to delete the list's current entry, a What ("machine",
// "script", "schedule") named Id; on Yes Remove deletes the record and the
// entry leaves the list. A failure of Remove is shown and the entry stays.
void OfferToDeleteDamaged(QListWidget* list, const QString& damage, const char* what, const QString& id,
                          const std::function<void(const QString&)>& remove);
