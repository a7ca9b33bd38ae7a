#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
struct TAboutInfo;

// TAboutBox: the program's name and version, the system, the memory, and
// "Pre-Release Version" when the program file carries the mark.
class TAboutBox : public QDialog {
  Q_OBJECT

public:
  // ProgramFile: whose mark is read; empty for the program's own file.
  explicit TAboutBox(QWidget* parent = nullptr, const QString& programFile = QString());

  QLabel* Label7() const { return m_product; }
  QLabel* Label9() const { return m_version; }
  QLabel* OS() const { return m_os; }
  QLabel* PhysMem() const { return m_physMem; }
  QLabel* lblPreRelease() const { return m_preRelease; }
  QPushButton* btnOK() const { return m_ok; }

  void FormCreate(const QString& programFile);

private:
  QLabel* m_product;
  QLabel* m_version;
  QLabel* m_os;
  QLabel* m_physMem;
  QLabel* m_preRelease;
  QPushButton* m_ok;
};

// Help > About: the box, modally.
void ShowAboutBox(QWidget* parent);
