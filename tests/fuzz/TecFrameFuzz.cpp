// The TEC link's frame reader: the input is what arrived between DLE STX and
// the check byte. Whatever the bytes, reading never fails hard; a frame it
// takes reads the same once written out again, and every body written out
// reads back as itself.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "comm/CommTec.h"

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& bytes) {
  std::fprintf(stderr, "%s: %s\n", what, bytes.toHex(' ').constData());
  std::abort();
}

QByteArray BodyOf(const QByteArray& frame) { return frame.mid(2, frame.size() - 5); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProcess::Get();
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  QByteArray frame;
  if (TdmCommTec::UnescapeFrame(input, &frame)) {
    const QByteArray body = BodyOf(frame);
    QByteArray again;
    if (!TdmCommTec::UnescapeFrame(TdmCommTec::FrameBody(body, false), &again) || again != frame)
      Fail("a frame that was taken does not read back once written out", input);
  }

  QByteArray back;
  const QByteArray written = TdmCommTec::FrameBody(input, false);
  if (!TdmCommTec::UnescapeFrame(written, &back) || BodyOf(back) != input)
    Fail("a body written out does not read back as itself", input);
  return 0;
}
