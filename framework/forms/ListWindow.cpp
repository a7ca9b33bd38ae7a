#include "framework/forms/ListWindow.h"

#include <QDialog>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* NewListButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1StringView(name));
  button->setToolTip(hint);
  button->setAutoDefault(false);
  return button;
}

void LayOutListWindow(QDialog& window, QListWidget* list, const std::array<QPushButton*, 4>& left,
                      const std::array<QPushButton*, 4>& right) {
  auto* buttons = new QGridLayout;
  for (int r = 0; r < 4; ++r) {
    buttons->addWidget(left[static_cast<size_t>(r)], r, 0);
    buttons->addWidget(right[static_cast<size_t>(r)], r, 1);
  }
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(list, 1);
  layout->addLayout(buttons);
  window.resize(320, 420);
}
