#pragma once

#include <QString>
#include <QStringList>

// The program without its windows: imports a list, gives every code its
// count and writes the label sheets to a PDF file, through the same print
// run and layout as the windows.
struct TLabelBatch {
  QString ListFile;
  QString CodesFolder;
  QString PdfFile;
  QString Group = QStringLiteral("AveryStdLaserJet");
  QString Product = QStringLiteral("5160");
  int Count = 1;
  int LabelsToSkip = 0;
  int Type = -1;  // -1: the types of the list
  bool AddCheckDigits = false;
  bool PrintDate = false;

  // The lines the run has to tell (skipped list lines, codes no barcode can
  // carry, labels too small) go to notes. Exception on what stops it.
  int Run(QStringList& notes) const;
};
