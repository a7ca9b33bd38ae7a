// The main of a fuzz target outside the libFuzzer build: every file named on
// the command line, and every file in every folder named, is handed to the
// target once. A target that crashes or trips a sanitizer ends the run; the
// name of the input is printed first, so the failing seed is known.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool Replay(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    return false;
  }
  const QByteArray bytes = file.readAll();
  std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
  // A fresh copy, so reading past the input's end is caught by the sanitizer.
  QByteArray copy(bytes.constData(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(copy.constData()), static_cast<size_t>(copy.size()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromLocal8Bit(argv[i]);
    if (QFileInfo(path).isDir()) {
      const QDir dir(path);
      for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        ok = Replay(dir.filePath(name)) && ok;
        ++replayed;
      }
    } else {
      ok = Replay(path) && ok;
      ++replayed;
    }
  }
  std::fprintf(stderr, "%d inputs replayed\n", replayed);
  return ok && replayed > 0 ? 0 : 1;
}
