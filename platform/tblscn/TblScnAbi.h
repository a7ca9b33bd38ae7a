#pragma once

// The calls between the program and the table-definition library TBLSCN, a
// shared library the program loads at run time. Plain C types only: the two
// sides may be built apart, and nothing but these structs, codes and the two
// entry points "DEF" and "GET" crosses between them.
//
// "DEF" takes an array of tagged values and the index of its last element.
// A definition is three calls, each told apart by the tag of its first element:
//
//   start          [Boolean, counted text]        the folder that holds the table's database
//   registration   [routine, short text]          the field-list routine and the table file name
//   run            [integer 0]                    carry out the definition
//
// During the run the library calls each registered routine back; the routine
// hands the table's definition to "DEF", one call per record, in this order:
//
//   table   [1, file name, "", language driver, field count, index count, 0, 0, 0]
//   field   [2, field name, physical type code, 0, size, 0]           (size: the width of alpha fields, else 1)
//   index   [3, index name, "", "", "", key field numbers..., -1, index id, key count, 0, 2048, option flags]
//
// The primary index has an empty name. Index ids: 0 for the primary index, the key field's number for a
// single-field secondary index, 256 upward for composite or case-insensitive ones.
//
// "GET"(buffer, 255) fills buffer with the error text of the last definition
// as a short text; empty means success. The start call begins a definition
// and clears the text; a definition ends at its first error.
//
// Texts are UTF-8. A short text is a length byte followed by that many bytes
// (at most 255). The routine must not throw: nothing may unwind through the library.

#include <cstdint>

extern "C" {

enum : std::int32_t {
  kTblScnTagInteger = 0,    // value: a 32-bit signed integer
  kTblScnTagBoolean = 1,    // value: 0 false, anything else true
  kTblScnTagShortText = 4,  // value: const unsigned char* to a short text
  kTblScnTagRoutine = 5,    // value: const TblScnRoutine*
  kTblScnTagText = 11,      // value: const TblScnText*
};

// One element of a call. The value is pointer-sized so that it can carry a reference.
struct TblScnValue {
  std::int32_t tag;
  std::intptr_t value;
};

// A counted text of any length; chars need not end with a zero byte.
struct TblScnText {
  std::int64_t length;
  const char* chars;
};

// The field-list routine of a registration: the library calls call(context) during the run.
struct TblScnRoutine {
  void (*call)(void* context);
  void* context;
};

enum : std::int32_t {
  kTblScnRecordTable = 1,
  kTblScnRecordField = 2,
  kTblScnRecordIndex = 3,
  kTblScnKeyListEnd = -1,  // ends the key field numbers of an index record
  kTblScnIndexReserved = 2048,
  kTblScnFirstNamedIndexId = 256,
};

// Physical type codes of field records.
enum : std::int32_t {
  kTblScnAlpha = 257,
  kTblScnNumber = 258,
  kTblScnMoney = 259,
  kTblScnDate = 260,
  kTblScnShort = 261,
  kTblScnMemo = 262,
  kTblScnBinary = 263,
  kTblScnLong = 267,
  kTblScnTime = 268,
  kTblScnTimestamp = 269,
  kTblScnLogical = 270,
  kTblScnAutoInc = 271,
};

// Option flags of index records.
enum : std::int32_t {
  kTblScnUnique = 2,
  kTblScnPrimaryFlag = 4,
  kTblScnPrimary = kTblScnUnique | kTblScnPrimaryFlag,  // 6, as the primary index carries it
  kTblScnCaseInsensitive = 64,
};

inline constexpr int kTblScnShortTextMax = 255;
inline constexpr const char kTblScnLanguageDriver[] = "DBWINUS0";

using TblScnDefProc = void (*)(const TblScnValue* values, std::int32_t lastIndex);
// buffer holds size + 1 bytes (the length byte and up to size bytes of text); size is at most 255.
using TblScnGetProc = void (*)(unsigned char* buffer, std::int32_t size);

}  // extern "C"
