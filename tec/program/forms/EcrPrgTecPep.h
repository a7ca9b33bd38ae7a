#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "tec/program/EcrPrgTecKeyLayout.h"

class TKeyboard;

// TPEP: the key sheet editor as a register's keyboard form calls it. Execute
// runs a fresh editor modally over the form's function-key list and button
// list and returns with the edited layout in the button list.
class TPEP : public QObject {
  Q_OBJECT

public:
  explicit TPEP(QObject* parent = nullptr) : QObject(parent) {}

  void Execute(uint8_t TwoGrids, uint8_t Cols1, uint8_t Rows1, uint8_t Cols2, uint8_t Rows2, double KeyWidth,
               double KeyHeight, double GapX, double GapY, double Margin, bool Metric, TFunctionKeyList& FunctionKeys,
               TButtonList& Buttons, bool ColumnOrder, bool Landscape);

  // Called with the editor before it is shown; tests put their printer there.
  std::function<void(TKeyboard&)> OnEditorCreated;
};
