// A table-definition library of the wrong version: built once without "DEF" and once without
// "GET", so that the program's handling of each can be shown.

#include <cstdint>

#include "platform/tblscn/TblScnAbi.h"

#define TBLSCN_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef TBLSCN_STANDIN_WITHOUT_DEF
TBLSCN_EXPORT void DEF(const TblScnValue*, std::int32_t) {}
#endif

#ifndef TBLSCN_STANDIN_WITHOUT_GET
TBLSCN_EXPORT void GET(unsigned char* buffer, std::int32_t) {
  buffer[0] = 0;
}
#endif
