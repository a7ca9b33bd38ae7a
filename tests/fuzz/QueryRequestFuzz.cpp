// The query service's request reader: the input is what a client sent, up
// to and past its first line end. Reading never fails; a request the check
// takes has three TABs and no control character outside the argument's TABs,
// and reads back as itself once written out as a line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "shell/QueryService.h"

namespace {

[[noreturn]] void Fail(const char* what, const QByteArray& bytes) {
  std::fprintf(stderr, "%s: %s\n", what, bytes.toHex(' ').constData());
  std::abort();
}

bool Taken(const TQueryRequest& request) {
  try {
    request.Check();
    return true;
  } catch (const EQueryRequestError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProcess::Get();
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TQueryRequest request = TQueryRequest::Parse(QString::fromUtf8(input));
  if (!Taken(request)) return 0;
  if (!request.Complete) Fail("a line with fewer than three TABs was taken", input);
  for (const QString& field : {request.Command, request.MachineId, request.OutputFile})
    if (field.contains(u'\t')) Fail("a field before the argument holds a TAB", input);
  for (const QChar c : request.Line())
    if (c.category() == QChar::Other_Control && c != u'\t') Fail("a control character was taken", input);
  const TQueryRequest again = TQueryRequest::Parse(request.Line());
  if (!again.Complete || again.Command != request.Command || again.MachineId != request.MachineId ||
      again.OutputFile != request.OutputFile || again.Argument != request.Argument)
    Fail("a request taken does not read back as itself", input);
  return 0;
}
