// The TEC program-table codecs reading a received block: the first bytes
// choose the field (offset, width, sign, bits), the rest is the block. A read
// either answers a value or raises its conversion error; a value read is
// written back to the same bytes' worth of field and reads back unchanged.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "FuzzSupport.h"
#include "tec/program/EcrPrgTecDm.h"

namespace {

[[noreturn]] void Fail(const char* what, long long value) {
  std::fprintf(stderr, "%s: %lld\n", what, value);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProcess::Get();
  if (size < 5) return 0;
  const int pos = (data[0] | (data[1] << 8)) % kEcrBlockSize;
  const uint8_t width = data[2];
  const bool isSigned = data[3] & 1;
  const uint8_t startBit = (data[3] >> 1) & 7;
  const uint8_t count = (data[3] >> 4) & 7;
  const uint8_t bit = data[4] & 7;
  TEcrBlock block{};
  std::copy_n(data + 5, std::min<size_t>(size - 5, block.size()), block.begin());

  tEcrPrgTec codec{TBare{}};
  try {
    const int64_t value = codec.BcdNumFromBuf(block, pos, width, isSigned);
    TEcrBlock copy{};
    codec.BcdNumToBuf(copy, pos, width, isSigned, value);
    if (codec.BcdNumFromBuf(copy, pos, width, isSigned) != value) Fail("a BCD value does not read back", value);
  } catch (const std::exception&) {
  }
  try {
    const int64_t value = codec.BinNumFromBuf(block, pos, width);
    TEcrBlock copy{};
    codec.BinNumToBuf(copy, pos, width, value);
    if (codec.BinNumFromBuf(copy, pos, width) != value) Fail("a binary value does not read back", value);
  } catch (const std::exception&) {
  }
  try {
    codec.ExpNumFromBuf(block, pos);
  } catch (const std::exception&) {
  }
  try {
    codec.BitsFromBuf(block, pos, startBit, count);
  } catch (const std::exception&) {
  }
  try {
    codec.BoolFromBuf(block, pos, bit);
  } catch (const std::exception&) {
  }
  try {
    QString text;
    codec.StrFromBuf(block, pos, width, text);
  } catch (const std::exception&) {
  }
  return 0;
}
