/*
 * Turns a list of control descriptions into edits and check boxes on a form, lays them out under
 * the body and binds each to its field.
 */
#include "tec/program/forms/EcrPrgTecFieldControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/forms/EcrPrgFrmUnit.h"

void AddTecControls(TFrmEcrPrgMnt& form, QVBoxLayout* body, std::initializer_list<TTecControl> controls) {
  QFormLayout* plain = nullptr;
  for (const TTecControl& c : controls) {
    QFormLayout* layout = nullptr;
    if (c.group.isEmpty()) {
      // One plain layout serves the whole call and is made at first need; a later call starts
      // another.
      if (!plain) {
        plain = new QFormLayout;
        body->addLayout(plain);
      }
      layout = plain;
    } else {
      // A group goes on in a later call with the same name.
      auto* box = form.findChild<QGroupBox*>(c.group);
      if (!box) {
        box = new QGroupBox(c.group, &form);
        box->setObjectName(c.group);
        new QFormLayout(box);
        body->addWidget(box);
      }
      // The cast relies on the box having been made here, where it is given a QFormLayout at once.
      layout = static_cast<QFormLayout*>(box->layout());
    }
    QWidget* control = nullptr;
    if (c.checkBox) {
      control = new QCheckBox(c.label, &form);
      layout->addRow(control);
    } else {
      auto* edit = new QLineEdit(&form);
      if (c.maxLength > 0) edit->setMaxLength(c.maxLength);
      control = edit;
      if (c.label.isEmpty())
        layout->addRow(control);
      else
        layout->addRow(new QLabel(c.label, &form), control);
    }
    control->setObjectName(QLatin1StringView(c.name));
    form.BindField(control, c.field);
  }
}
