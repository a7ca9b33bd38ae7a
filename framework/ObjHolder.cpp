/*
 * Defines the run-time class data of the holder types, parents included.
 */
#include "framework/ObjHolder.h"

TW_DEFINE_CLASS(TGraphic, TObject)
TW_DEFINE_CLASS(TBitmap, TGraphic)
TW_DEFINE_CLASS(TIcon, TGraphic)
TW_DEFINE_CLASS(TMetafile, TGraphic)
TW_DEFINE_CLASS(TMemoryStream, TObject)
