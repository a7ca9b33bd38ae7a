// Building and unpacking the installer's archive of a tree of 500 files
// (some empty, two of 20 MB, the rest small) against zlib's own deflate and
// inflate of the same bytes as one stream, at the same level: the deflate
// from memory, the inflate into one file put on disk, as the unpacked files are.
//   archive_bench [rounds]     (default 3 rounds; best of them)
#include <zlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "BenchClock.h"
#include "installer/ArchiveTree.h"
#include "installer/BrdlCompress.h"

namespace {

QByteArray BenchNoise(int size, quint32 seed) {
  QByteArray noise(size, '\0');
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  return noise;
}

void Put(const QString& name, const QByteArray& bytes) {
  QDir().mkpath(name.left(name.lastIndexOf(u'/')));
  QFile file(name);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// The tree's files, also kept in memory for the one-stream baseline.
QByteArray MakeBenchTree(const QString& folder) {
  QByteArray all;
  const auto add = [&](const QString& name, const QByteArray& bytes) {
    Put(folder + u'/' + name, bytes);
    all += bytes;
  };
  add(QStringLiteral("big/noise.bin"), BenchNoise(20 << 20, 1));
  add(QStringLiteral("big/text.txt"), QByteArray("a line of a shop's price list\n").repeated((20 << 20) / 30));
  for (int i = 0; i < 498; ++i)
    add(QStringLiteral("group %1/file %2.txt").arg(i % 7).arg(i),
        i % 11 == 0 ? QByteArray() : BenchNoise(i * 37 % 5000, i).toHex());
  return all;
}

QByteArray Deflate(const QByteArray& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
            static_cast<uLong>(bytes.size()), 9);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

// The one stream inflated and written to one file, put on disk as the archive's files are.
void InflateToFile(const QByteArray& packed, qsizetype size, const QString& fileName) {
  QByteArray out(size, Qt::Uninitialized);
  uLongf length = static_cast<uLongf>(size);
  uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(packed.constData()),
             static_cast<uLong>(packed.size()));
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(out);
  file.flush();
  ::fsync(file.handle());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  QTemporaryDir dir;
  const QByteArray all = MakeBenchTree(dir.filePath(QStringLiteral("tree")));
  double deflate = 1e9, inflate = 1e9, build = 1e9, extract = 1e9;
  for (int r = 0; r < rounds; ++r) {
    QByteArray packed;
    deflate = std::min(deflate, Seconds([&] { packed = Deflate(all); }));
    const QString one = dir.filePath(QStringLiteral("one.bin"));
    inflate = std::min(inflate, Seconds([&] { InflateToFile(packed, all.size(), one); }));
    QFile::remove(one);
    TBrdlCompress archive;
    const QString path = dir.filePath(QStringLiteral("files.1"));
    build = std::min(build, Seconds([&] { ArchiveTree::Build(archive, path, dir.filePath(QStringLiteral("tree"))); }));
    const QString out = dir.filePath(QStringLiteral("out%1").arg(r));
    extract = std::min(extract, Seconds([&] { ArchiveTree::Extract(archive, path, 0, out); }));
    QDir(out).removeRecursively();
  }
  std::printf("archive of 500 files, %.1f MB, level 9, best of %d rounds\n", all.size() / 1048576.0, rounds);
  std::printf("%-40s %9s %9s %7s\n", "", "zlib s", "archive s", "ratio");
  std::printf("%-40s %9.3f %9.3f %7.2f\n", "build vs one deflate of the bytes", deflate, build, build / deflate);
  std::printf("%-40s %9.3f %9.3f %7.2f\n", "unpack vs one inflate into a file", inflate, extract, extract / inflate);
  return 0;
}
