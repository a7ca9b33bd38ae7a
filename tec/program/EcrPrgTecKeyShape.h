#pragma once

#include <cstdint>

// The shape of the key whose first (top-left) cell a layout cell is, as the
// keyboard tables keep it in "BtnType" and the layout editor draws it.
enum TTecKeyShape : int32_t {
  kKeyNone = -1,             // the cell starts no key
  kKeySingle = 0,            // 1 x 1 cells
  kKeyDualHorizontal = 1,    // 2 wide, 1 high
  kKeyDualVertical = 2,      // 1 wide, 2 high
  kKeyQuad = 3,              // 2 x 2
  kKeyTripleHorizontal = 4,  // 3 wide, 1 high
};

// Width and height in cells of a key of that shape; 0 x 0 for none.
constexpr int TecKeyWidth(TTecKeyShape shape) {
  switch (shape) {
    case kKeySingle:
    case kKeyDualVertical:
      return 1;
    case kKeyDualHorizontal:
    case kKeyQuad:
      return 2;
    case kKeyTripleHorizontal:
      return 3;
    default:
      return 0;
  }
}

constexpr int TecKeyHeight(TTecKeyShape shape) {
  switch (shape) {
    case kKeySingle:
    case kKeyDualHorizontal:
    case kKeyTripleHorizontal:
      return 1;
    case kKeyDualVertical:
    case kKeyQuad:
      return 2;
    default:
      return 0;
  }
}
