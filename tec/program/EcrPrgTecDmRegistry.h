#pragma once

#include <vector>

class TClass;

// The 38 program-table classes common to several TEC models, in the order
// they are registered for streaming.
const std::vector<const TClass*>& EcrPrgTecCommonClasses();
// Registers tEcrPrgTec and the 38 classes with the program record's reader
// and writer, so a stored model reads back with its programs; once.
void RegisterEcrPrgTecCommon();
