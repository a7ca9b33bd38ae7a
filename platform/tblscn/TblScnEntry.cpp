// The two entry points of the table-definition library; the only symbols it exports.

#include <type_traits>

#include "platform/tblscn/TblScnAbi.h"
#include "platform/tblscn/TblScnLibrary.h"

#define TBLSCN_EXPORT __attribute__((visibility("default")))

namespace {

// The library's one state: the definition under way and the last error text, kept until the
// next start call, as long as the library stays loaded.
TTblScnLibrary& Library() {
  static TTblScnLibrary library;
  return library;
}

}  // namespace

extern "C" {

TBLSCN_EXPORT void DEF(const TblScnValue* values, std::int32_t lastIndex) {
  Library().Def(values, lastIndex);
}

TBLSCN_EXPORT void GET(unsigned char* buffer, std::int32_t size) {
  Library().Get(buffer, size);
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&DEF), TblScnDefProc>);
static_assert(std::is_same_v<decltype(&GET), TblScnGetProc>);
