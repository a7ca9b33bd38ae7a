/*
 * Turns the caller's grid numbers into one geometry, sets a new editor up with it and the caller's
 * two lists, and runs it modally. TwoGrids counts as true just when it is exactly 1.
 */
#include "tec/program/forms/EcrPrgTecPep.h"

#include "tec/program/forms/EcrPrgTecKeyboardFm.h"

void TPEP::Execute(uint8_t TwoGrids, uint8_t Cols1, uint8_t Rows1, uint8_t Cols2, uint8_t Rows2, double KeyWidth,
                   double KeyHeight, double GapX, double GapY, double Margin, bool Metric,
                   TFunctionKeyList& FunctionKeys, TButtonList& Buttons, bool ColumnOrder, bool Landscape) {
  const TPepGeometry geometry = PepGeometry(TwoGrids == 1, Cols1, Rows1, Cols2, Rows2, KeyWidth, KeyHeight, GapX,
                                            GapY, Margin, Metric, ColumnOrder, Landscape);
  TKeyboard editor;
  editor.Setup(geometry, FunctionKeys, Buttons);
  if (OnEditorCreated) OnEditorCreated(editor);
  editor.exec();
}
