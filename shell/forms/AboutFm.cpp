/*
 * Builds the About dialog in code and fills it from a single ReadAboutInfo call. The constructor
 * makes the labels, lays them out and ends with FormCreate, which writes the texts and shows the
 * yellow pre-release label only when the info carries the mark. ShowAboutBox passes no file name
 * and runs the box modally on the stack, so the box is gone when the call returns.
 */
#include "shell/forms/AboutFm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/About.h"

namespace {

// The parent widget owns the label, so nothing here deletes it; the object name lets findChild
// reach it.
QLabel* Named(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1StringView(name));
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent, const QString& programFile)
    : QDialog(parent),
      m_product(Named(this, "Label7")),
      m_version(Named(this, "Label9")),
      m_os(Named(this, "OS")),
      m_physMem(Named(this, "PhysMem")),
      m_preRelease(Named(this, "lblPreRelease")),
      m_ok(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_ok->setDefault(true);
  QFont bold = m_product->font();
  bold.setBold(true);
  m_product->setFont(bold);
  m_preRelease->setText(QStringLiteral("Pre-Release Version"));
  m_preRelease->setFont(bold);
  m_preRelease->setStyleSheet(QStringLiteral("background-color: yellow;"));
  m_preRelease->hide();

  auto* grid = new QGridLayout;
  grid->addWidget(m_product, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("VERSION:"), this), 1, 0);
  grid->addWidget(m_version, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Operating System:"), this), 2, 0);
  grid->addWidget(m_os, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Memory Available:"), this), 3, 0);
  grid->addWidget(m_physMem, 3, 1);
  grid->addWidget(m_preRelease, 4, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // OK is the default and the cancel button alike: Escape closes too.
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  FormCreate(programFile);
}

// May run again for another file: all five labels are set afresh, and the pre-release label is
// hidden as well as shown.
void TAboutBox::FormCreate(const QString& programFile) {
  const TAboutInfo info = ReadAboutInfo(programFile);
  m_product->setText(info.ProductName);
  m_version->setText(info.FileVersion);
  m_os->setText(info.OS);
  m_physMem->setText(info.PhysMem);
  m_preRelease->setVisible(info.PreRelease);
}

void ShowAboutBox(QWidget* parent) {
  TAboutBox box(parent);
  box.exec();
}
