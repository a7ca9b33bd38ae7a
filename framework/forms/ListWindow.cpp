/*
 * Builds the parts the list windows share: buttons that take no default role, the layout of list
 * above buttons, and the question that lets a damaged record be deleted.
 */
#include "framework/forms/ListWindow.h"

#include <QDialog>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Messages.h"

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
    // Index r of both arrays lands in row r, so left[0] sits beside right[0].
    buttons->addWidget(left[static_cast<size_t>(r)], r, 0);
    buttons->addWidget(right[static_cast<size_t>(r)], r, 1);
  }
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(list, 1);
  layout->addLayout(buttons);
  window.resize(320, 420);
}

void OfferToDeleteDamaged(QListWidget* list, const QString& damage, const char* what, const QString& id,
                          const std::function<void(const QString&)>& remove) {
  if (CurrentMessages().Ask(TMsgKind::Error,
                            damage + QStringLiteral("\n\nDelete the %1 \"%2\"?").arg(QLatin1StringView(what), id),
                            TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
    return;
  try {
    // Remove comes first, so when it throws the entry is still listed. takeItem hands the entry's
    // ownership over, hence the delete; with no current row it returns null, which delete accepts.
    remove(id);
    delete list->takeItem(list->currentRow());
    list->clearSelection();
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}
