#pragma once

#include <QString>
#include <memory>

#include "framework/forms/EcrPrgFrmUnit.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "tec/program/EcrPrgTecDmTable.h"

// Makes the editors, detail forms and listings of the common TEC program
// tables available to them: the editors built so far, and the generic grid
// editor for every editor name still to come. Once.
void RegisterTecProgramForms();

// How a forms library makes a window class known under the name the TEC
// program tables give it: the editor their maintenance opens, a listing, a
// detail form.
template <class T>
void RegisterTecEditor(const QString& name) {
  TecMntFormClass(name)->create = TFrmEcrPrgMnt::ClassOf<T>(name).create;
}

template <class T>
void RegisterTecListing(const QString& name) {
  RegisterListingClass(name, [] { return std::make_unique<T>(); });
  AddTecFormClass(name);
}

template <class T>
void RegisterTecDetailForm(const QString& name) {
  RegisterDetailFormClass(name, [] { return std::make_unique<T>(); });
  AddTecFormClass(name);
}
