#pragma once

#include <QString>
#include <array>

#include "barcoding/BarcodePrint.h"
#include "barcoding/LabelDefinition.h"
#include "barcoding/LabelLayout.h"

// Every choice of the label template dialog, kept in a label settings file
// (section "Barcoding", beside the program's own keys): label options,
// printer kind, product and label, which texts print, the custom area and
// the placement of every item for each of the eight barcode types; and, in
// section "PrintDialog", the printer, its two-sided printing and orientation.
struct TLabelSettings {
  bool DotMatrix = false;
  bool Laser = true;
  TLabelOptions Options;
  int LabelOptions = 0;  // 0 "Default Labels", 1 "Custom Labels"
  int PaperTray = 0;
  int LabelProducts = 0;
  int LabelItems = 0;
  int Units = 0;
  int Orientation = 0;
  bool Defaults = false;  // read only: print at once when the dialog opens
  QString PrinterName = QStringLiteral("Default");
  int Duplex = 0;            // 0 "None", 1 "Horizontal", 2 "Vertical"
  int PrintOrientation = 0;  // 0 "Horizontal" (portrait), 1 "Vertical" (landscape)
  std::array<TLabelTab, kBarcodeTypeCount> Tabs;
  TCustomArea Custom;

  TLabelSettings();
  // The file of a "Label Settings File:" text: its extension becomes ".INI".
  static QString FileFor(const QString& labelSettingsPath);
  // A missing file or key gives the key's default.
  static TLabelSettings Load(const QString& file);
  // The whole file in one rewrite; EIniFileError when it cannot be written.
  void Save(const QString& file) const;
};

// The key prefix of a type ("UPCA", "Code39", "Interleaved").
QString LabelTabPrefix(int type);
