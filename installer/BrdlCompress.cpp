/*
 * Packs files into one archive with zlib, unpacks them again, spreads a finished archive over
 * numbered volumes, and copies plain files under the same replace rules. Each operation clears
 * Abort and runs its body inside EndOperation, which turns aborts and errors into a callback or an
 * exception. Packing goes through a temporary file per source file; unpacking goes from
 * Destination's name check through Inflate into a TFileWriter, which puts the file in place once
 * it is whole. The operations share m_headers (the table of files), m_stats (what callbacks see)
 * and m_volume, so they cannot overlap on one object. Headers are read on demand and kept until
 * the file or Offset changes.
 */
#include "installer/BrdlCompress.h"

#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <algorithm>

#include "platform/SafeSave.h"
#include "platform/Waits.h"

namespace {

// Also the size of the deflate output buffer and of the blocks copied from the temporary file into
// the archive.
constexpr qint64 kDeflateInput = 65536;
constexpr qint64 kInflateInput = 65536;
// Larger than a floppy-era buffer: each buffer is one write and one progress step.
constexpr qint64 kInflateOutput = 65536;
// CopyFile takes a read shorter than this as the end of the source.
constexpr qint64 kCopyBlock = 8192;
// 4 << 20 is 4194304 bytes, so write-back starts about every 4 MiB.
constexpr qint64 kWriteBackStep = 4 << 20;
// Volume numbers are stored in the headers as quint8, so 255 is the highest that survives the
// cast.
constexpr int kMaxVolume = 255;

QString FolderOf(const QString& path) {
  return QFileInfo(path).absolutePath();
}

// A name's steps, split on either separator.
QStringList NameSteps(const QString& name) {
  // Adjacent separators are not merged: "a//b" gives "a", "" and "b", and NameFault refuses the
  // empty step.
  static const QRegularExpression kSeparators(QStringLiteral("[\\\\/]"));
  return name.split(kSeparators);
}

QString FileNamePart(const QString& name) {
  return NameSteps(name).last();
}

// The path with its extension replaced by "." and the number: "files.1" to "files.2".
QString VolumePath(const QString& path, int number) {
  // A dot counts only after the last slash, so a dotted folder is left alone: "/a.b/files" with
  // number 2 becomes "/a.b/files.2". With neither slash nor dot both positions are -1 and the
  // whole path is the base.
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  const QString base = dot > slash ? path.left(dot) : path;
  return base + u'.' + QString::number(number);
}

int ZlibLevel(TCompressionLevel level) {
  switch (level) {
    case TCompressionLevel::colNone:
      return 0;
    case TCompressionLevel::colFastest:
      return 1;
    case TCompressionLevel::colDefault:
      return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::colMax:
      return 9;
  }
  // Reached only by a value outside the enumeration, which is given the strongest level.
  return 9;
}

// The added slash keeps "/out2/x" from passing as inside "/out". An empty path, which
// canonicalFilePath gives for a broken link, does not count as inside a named folder.
bool IsInside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder + u'/');
}

// What a name in the archive must not be, to be written below the extract folder.
QString NameFault(const QStringList& steps) {
  // Only the first step can hold a drive, as in "C:\x", which splits into "C:" and "x". An
  // absolute "/x" needs no test of its own: its first step is empty and the loop refuses it.
  static const QRegularExpression kDrive(QStringLiteral("^[A-Za-z]:"));
  if (kDrive.match(steps.first()).hasMatch()) return QStringLiteral("it begins with a drive");
  for (const QString& step : steps) {
    if (step.contains(QChar(u'\0'))) return QStringLiteral("it holds a NUL character");
    if (step.isEmpty() || step == QLatin1StringView(".") || step == QLatin1StringView(".."))
      return QStringLiteral("one of its parts is empty, \".\" or \"..\"");
  }
  // An empty text means the name may be used.
  return {};
}

}  // namespace

// A file being unpacked or copied: written beside its destination and put in
// its place, with its date, only once it is whole; dropped otherwise.
class TBrdlCompress::TFileWriter {
public:
  TFileWriter(TBrdlCompress& owner, const QString& fileName, bool mayHaveLeftovers = true)
      : m_owner(owner), m_fileName(fileName) {
    // What a writer killed part way left of this file before.
    if (mayHaveLeftovers) RemoveLeftoverTemporaries(fileName);
    try {
      m_file = std::make_unique<TSafeSaveFile>(fileName);
      // Commit then leaves the flush to disk to the operation, which calls FlushFileSystemOf when
      // its writing is done.
      m_file->SetFlushLater();
    } catch (const ESafeSaveError& e) {
      throw EBrdlCompress(QStringLiteral("Cannot create the file %1 (%2)").arg(fileName, e.Message()));
    }
  }

  void Write(const char* data, qint64 size) {
    // Gathers the first four bytes even when they come in pieces: after a write of 1 byte the next
    // one adds at most 3. It has to run before m_written grows.
    if (m_written < 4) m_head += QByteArray(data, static_cast<qsizetype>(std::min<qint64>(size, 4 - m_written)));
    m_owner.WriteAll(*m_file->Device(), data, size);
    m_written += size;
    // A long file goes to disk while the rest is unpacked, not all at the final flush.
    if (m_written - m_writeBackAt >= kWriteBackStep) {
      m_file->StartWriteBack();
      m_writeBackAt = m_written;
    }
  }
  qint64 Written() const { return m_written; }

  // Puts the finished file in place; a writer destroyed without this call leaves the destination
  // as it was. The ELF mark is written as two literals because the E would otherwise be read as a
  // further hex digit of \x7F.
  void Commit(const QDateTime& modified) {
    m_file->SetModified(modified);
    // The archive keeps no permissions: a program (an ELF image or a script) is made one again.
    if (m_head == QByteArrayLiteral("\x7F" "ELF") || m_head.startsWith("#!")) m_file->SetExecutable();
    try {
      m_file->Commit();
    } catch (const ESafeSaveError& e) {
      throw EBrdlCompress(QStringLiteral("Cannot create the file %1 (%2)").arg(m_fileName, e.Message()));
    }
  }

private:
  // A reference, so the writer must not outlive the object; it is used for WriteAll and its
  // disk-full handling.
  TBrdlCompress& m_owner;
  QString m_fileName;
  std::unique_ptr<TSafeSaveFile> m_file;
  qint64 m_written = 0;
  // The value of m_written when write-back was last started.
  qint64 m_writeBackAt = 0;
  // At most the first four bytes of the file, kept for the executable test in Commit.
  QByteArray m_head;
};

// -1 in the lookup means that no file has that ID, so the table has to be filled before its first
// use.
TBrdlCompress::TBrdlCompress() {
  ResetLookup();
}

TBrdlCompress::~TBrdlCompress() = default;

void TBrdlCompress::SetCompressedFile(const QString& fileName) {
  if (fileName.compare(m_compressedFile, Qt::CaseInsensitive) == 0) return;
  // Switching between the volumes of one set keeps the headers of its first.
  if (m_loaded && VolumePath(fileName, 1).compare(VolumePath(m_compressedFile, 1), Qt::CaseInsensitive) != 0)
    m_loaded = false;
  m_compressedFile = fileName;
}

// Blank entries are dropped, but the others are kept untrimmed, since spaces may belong to a name.
void TBrdlCompress::SetFilesToProcess(const QStringList& files) {
  m_filesToProcess.clear();
  for (const QString& file : files)
    if (!file.trimmed().isEmpty()) m_filesToProcess << file;
}

void TBrdlCompress::ResetLookup() {
  m_lookup.fill(-1);
}

// m_loaded stays false until the table and the lookup agree, so a failed read leaves no half-read
// headers behind and the next use reads again.
void TBrdlCompress::ReadHeadersFrom(QFile& file) {
  m_loaded = false;
  try {
    m_headers.ReadFromStream(file, Offset);
  } catch (const EBrdlCompress&) {
    m_headers.Clear();
    throw;
  }
  ResetLookup();
  // Where files share an ID the last one wins: ID 7 at positions 0 and 3 gives m_lookup[7] = 3.
  // IDs outside the table are not entered, and PositionOfUniqueID answers -1 for them.
  for (int i = 0; i < m_headers.Count(); ++i) {
    const int id = m_headers.GetFileHeaders(i).UniqueID;
    if (id >= 0 && id < kLookupSize) m_lookup[id] = i;
  }
  m_loaded = true;
  m_loadedOffset = Offset;
}

void TBrdlCompress::LoadHeaders() {
  // Offset is compared too, because the same file read from another offset can hold a different
  // table.
  if (m_loaded && m_loadedOffset == Offset) return;
  QFile file(m_compressedFile);
  if (m_compressedFile.isEmpty() || QFileInfo(m_compressedFile).isDir() || !file.open(QIODevice::ReadOnly))
    throw EBrdlCompress(QStringLiteral("Cannot open the compressed file %1").arg(m_compressedFile));
  ReadHeadersFrom(file);
}

const TFileHeaders& TBrdlCompress::Headers() {
  LoadHeaders();
  return m_headers;
}

int TBrdlCompress::FileCount() {
  // While compressing, the headers in memory run ahead of the archive on disk, so they are not
  // replaced by a read.
  if (!m_loaded && m_operation != TOperation::Compressing) LoadHeaders();
  return m_headers.Count();
}

int TBrdlCompress::PositionOfUniqueID(int uniqueId) {
  LoadHeaders();
  return uniqueId >= 0 && uniqueId < kLookupSize ? m_lookup[uniqueId] : -1;
}

// Builds the answer in m_stats and copies it out, with totals over the whole archive and not just
// the files chosen. Valid positions run from 0 to the count less one.
void TBrdlCompress::GetFileStats(int position, TlzhFileStats& stats) {
  if (!m_loaded && m_operation != TOperation::Compressing) LoadHeaders();
  if (position < 0 || position >= m_headers.Count())
    throw EBrdlCompress(QStringLiteral("Tried to access the %1th file. This file is not defined").arg(position));
  QList<int> all;
  for (int i = 0; i < m_headers.Count(); ++i) all << i;
  ComputeTotals(all);
  FillStats(m_headers.GetFileHeaders(position));
  stats = m_stats;
}

// A position given twice is counted twice, which suits Extract, since it also unpacks such a file
// twice.
void TBrdlCompress::ComputeTotals(const QList<int>& positions) {
  m_stats.TotalFileSize = m_stats.TotalCompressedSize = m_stats.TotalBytesDone = 0;
  for (int position : positions) {
    m_stats.TotalFileSize += m_headers.GetFileHeaders(position).FileSize;
    m_stats.TotalCompressedSize += m_headers.GetFileHeaders(position).CompressedSize;
  }
  m_stats.TotalRatio = RoundedPercent(m_stats.TotalCompressedSize, m_stats.TotalFileSize);
  m_stats.TotalPercentDone = 0;
}

// Starts the figures for one file; the totals are left alone so that they run on across files.
void TBrdlCompress::FillStats(const TFileHeader& header) {
  m_stats.FileName = header.FileName;
  m_stats.FileSize = header.FileSize;
  m_stats.CompressedSize = header.CompressedSize;
  m_stats.Ratio = RoundedPercent(header.CompressedSize, header.FileSize);
  m_stats.Header = header.ToBytes();
  m_stats.BytesDone = 0;
  m_stats.FilePercentDone = 0;
  m_stats.Finished = false;
}

void TBrdlCompress::Status() {
  if (OnStatus) OnStatus(*this, m_stats);
}

// Ends the operation from deep inside a loop: the exception unwinds to EndOperation, which reports
// it through OnAborted and does not pass it on.
void TBrdlCompress::CheckAbort() {
  if (Abort) throw EBrdlAborted(QStringLiteral("Operation aborted by user"));
}

// The unit of the bytes is the caller's: Compress counts source bytes read, Inflate counts bytes
// unpacked. Zero bytes simply repeats the report.
void TBrdlCompress::Progress(qint64 bytes, qint64 fileWhole, qint64 totalWhole) {
  m_stats.BytesDone += bytes;
  m_stats.TotalBytesDone += bytes;
  m_stats.FilePercentDone = RoundedPercent(m_stats.BytesDone, fileWhole);
  m_stats.TotalPercentDone = RoundedPercent(m_stats.TotalBytesDone, totalWhole);
  Status();
}

// Returns only when a handler is set and comes back, which callers take as leave to go on or try
// again. A handler that wants to stop has to throw or set Abort.
void TBrdlCompress::DiskFull() {
  if (!OnFullDisk) throw EBrdlDiskFull(QStringLiteral("The disk is full"));
  OnFullDisk(*this);
}

void TBrdlCompress::WriteAll(QIODevice& to, const char* data, qint64 size) {
  const qint64 written = to.write(data, size);
  if (written == size) return;
  DiskFull();
  // A failed write returns -1, which counts as nothing written. If 60 of 100 bytes went out, the
  // one retry sends the last 40 from data + 60; a second shortfall is final.
  const qint64 done = std::max<qint64>(written, 0);
  if (to.write(data + done, size - done) != size - done) throw EBrdlDiskFull(QStringLiteral("The disk is full"));
}

// The one place where an operation's ending is decided. A user abort never leaves here as an
// exception, an EAbort is swallowed or passed on as the caller asks, and anything else sets Abort
// and goes on up. When OnAborted runs, the body's locals are already destroyed, so a half-written
// TFileWriter has been dropped.
template <class F>
void TBrdlCompress::EndOperation(bool silentAbortEndsQuietly, F&& body) {
  try {
    body();
  } catch (const EBrdlAborted&) {
    if (OnAborted) OnAborted(*this);
  } catch (const EAbort&) {
    if (!silentAbortEndsQuietly) {
      Abort = true;
      throw;
    }
  } catch (...) {
    Abort = true;
    throw;
  }
}

// --- Compress -------------------------------------------------------------

void TBrdlCompress::AddStatus(qint64 bytesRead, qint64 compressedSoFar) {
  // ProcessMessages can let the user set Abort; that is noticed at the next call, one block later.
  CheckAbort();
  ProcessMessages();
  m_stats.CompressedSize = compressedSoFar;
  Progress(bytesRead, m_stats.FileSize, m_stats.TotalFileSize);
}

void TBrdlCompress::Compress(bool append, int uniqueId) {
  Abort = false;
  m_operation = TOperation::Compressing;
  // This writes single archives that start at byte 0, so an offset or layout left from an earlier
  // archive is cleared before ReadHeadersFrom uses Offset.
  m_headers.SetLayoutFlag(0);
  Offset = 0;
  QFile archive(m_compressedFile);
  const auto done = qScopeGuard([&] {
    archive.close();
    m_filesToProcess.clear();
    // Makes the next use read the table from disk, so that it shows what was really written, even
    // after a failure.
    m_loaded = false;
  });
  EndOperation(true, [&] {
    const QString cannotCreate = QStringLiteral("Cannot create the file %1").arg(m_compressedFile);
    if (m_compressedFile.isEmpty() || !QDir().mkpath(FolderOf(m_compressedFile))) throw EBrdlCompress(cannotCreate);
    // Appending to a file that does not exist falls through to making a new one.
    if (append && QFileInfo::exists(m_compressedFile)) {
      if (!archive.open(QIODevice::ReadWrite)) throw EBrdlCompress(cannotCreate);
      ReadHeadersFrom(archive);
      if (m_headers.LayoutFlag() == 1)
        throw EBrdlCompress(QStringLiteral("Cannot add files to %1: it is the first volume of a volume set, whose "
                                           "headers stand together at its start")
                                .arg(m_compressedFile));
      // Whatever an interrupted compression left after the last whole file goes.
      const int count = m_headers.Count();
      // The next header's place is the end of the last whole file: with NextHeader 900 in a file
      // of 1000 bytes, 100 are cut off. An archive without files keeps only its 5 start bytes.
      if (!archive.resize(count ? m_headers.GetFileHeaders(count - 1).NextHeader : 5))
        throw EBrdlCompress(cannotCreate);
    } else {
      if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EBrdlCompress(cannotCreate);
      m_headers.Clear();
    }
    // Counts the files wholly in the archive. It goes to disk only after a file's data, so a run
    // stopped part way leaves a count that covers whole files alone.
    int complete = m_headers.Count();
    m_headers.AddFiles(m_filesToProcess, true, SourceDirectory);
    const auto writeCount = [&] {
      const QByteArray start = TFileHeaders::StartBytes(complete, 0);
      if (!archive.seek(0)) throw EBrdlCompress(cannotCreate);
      WriteAll(archive, start.constData(), start.size());
      // CompressOne takes the current position as the place of its header, so the archive has to
      // be left at its end.
      if (!archive.seek(archive.size())) throw EBrdlCompress(cannotCreate);
    };
    // Gives a new archive its start bytes before the first header follows them.
    writeCount();
    QList<int> all;
    for (int i = 0; i < m_headers.Count(); ++i) all << i;
    ComputeTotals(all);
    m_stats.TotalCompressedSize = 0;
    for (int i = complete; i < m_headers.Count(); ++i) {
      TFileHeader& header = m_headers.GetFileHeaders(i);
      if (header.Loaded) continue;
      // All files added by one call share the ID, and the lookup ends on the last of them. A
      // negative ID stays out of the lookup.
      header.UniqueID = uniqueId;
      CompressOne(archive, header);
      if (uniqueId >= 0 && uniqueId < kLookupSize) m_lookup[uniqueId] = i;
      ++complete;
      writeCount();
      if (!archive.flush()) DiskFull();
      if (OnAfterAdding) OnAfterAdding(*this, m_stats);
    }
  });
}

// The header stands before the data but holds its compressed size, so the data is first deflated
// into a temporary file, then the header is written and the data copied behind it. An unreadable
// or changed source thus fails before the archive is touched.
void TBrdlCompress::CompressOne(QFile& archive, TFileHeader& header) {
  QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/batXXXXXX"));
  if (!temp.open()) throw EBrdlCompress(QStringLiteral("Cannot create a temporary file"));
  const QString path = SourceDirectory.isEmpty() || QFileInfo(header.FileName).isAbsolute()
                           ? header.FileName
                           : SourceDirectory + u'/' + header.FileName;
  QFile source(path);
  if (!source.open(QIODevice::ReadOnly)) throw EBrdlCompress(QStringLiteral("Cannot open the file %1").arg(header.FileName));
  FillStats(header);
  m_stats.CompressedSize = 0;
  if (OnBeforeAdding) OnBeforeAdding(*this, m_stats);

  z_stream z{};
  if (deflateInit(&z, ZlibLevel(CompressionLevel)) != Z_OK)
    throw EBrdlCompress(QStringLiteral("Cannot compress the file %1").arg(header.FileName));
  const auto end = qScopeGuard([&] { deflateEnd(&z); });
  QByteArray in(kDeflateInput, Qt::Uninitialized), out(kDeflateInput, Qt::Uninitialized);
  qint64 read = 0, compressed = 0;
  for (bool last = false; !last;) {
    const qint64 got = source.read(in.data(), kDeflateInput);
    if (got < 0) throw EBrdlCompress(QStringLiteral("Cannot read the file %1").arg(header.FileName));
    // A short read marks the end. A source of exactly 65536 bytes needs a second read of 0 bytes,
    // and an empty one goes straight to Z_FINISH, so both still get a properly ended stream.
    last = got < kDeflateInput;
    read += got;
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(got);
    int result;
    // A full output buffer may mean more is waiting, so deflate is called again; on the last block
    // it is called until the stream is ended. A call that finds nothing to do returns Z_BUF_ERROR,
    // which is harmless here.
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_ERROR)
        throw EBrdlCompress(QStringLiteral("Cannot compress the file %1").arg(header.FileName));
      const qint64 produced = out.size() - z.avail_out;
      WriteAll(temp, out.constData(), produced);
      compressed += produced;
    } while (z.avail_out == 0 || (last && result != Z_STREAM_END));
    AddStatus(got, compressed);
  }
  // FileSize was fixed before the source was read, and Inflate holds the data to it, so a file
  // that grew or shrank could not be unpacked again.
  if (read != header.FileSize)
    throw EBrdlCompress(QStringLiteral("The file %1 changed while it was being compressed").arg(header.FileName));
  m_stats.Ratio = RoundedPercent(compressed, header.FileSize);
  // Finished is up for just one extra report of 0 bytes.
  m_stats.Finished = true;
  AddStatus(0, compressed);
  m_stats.Finished = false;
  if (!temp.flush()) DiskFull();

  // Positions are stored as qint32, so the end of the new data is checked in 64 bits before the
  // casts below.
  const qint64 headerAt = archive.pos();
  if (headerAt + TFileHeader::kSize + compressed > std::numeric_limits<qint32>::max())
    throw EBrdlCompress(QStringLiteral("The archive %1 cannot grow past 2 GB").arg(m_compressedFile));
  // EndPosition is the last byte itself, not one past it: data of 100 bytes starting at 200 has
  // NextHeader 300 and EndPosition 299.
  header.DataStart = static_cast<qint32>(headerAt + TFileHeader::kSize);
  header.CompressedSize = static_cast<qint32>(compressed);
  header.NextHeader = static_cast<qint32>(header.DataStart + compressed);
  header.EndPosition = header.NextHeader - 1;
  QByteArray bytes = header.ToBytes();
  WriteAll(archive, bytes.constData(), bytes.size());
  if (!temp.seek(0)) throw EBrdlCompress(QStringLiteral("Cannot create a temporary file"));
  for (qint64 copied = 0; copied < compressed;) {
    const qint64 got = temp.read(in.data(), kDeflateInput);
    if (got <= 0) DiskFull();
    WriteAll(archive, in.constData(), got);
    copied += got;
  }
  m_stats.TotalCompressedSize += compressed;
}

// --- Extract --------------------------------------------------------------

QString TBrdlCompress::Destination(const QString& name) {
  // Turns a name from the archive or from DestName into an absolute path below ExtractDirectory,
  // or throws. Without KeepFolders the folders are cut off first and only the last step is judged,
  // so "../x" becomes "x".
  QStringList steps = NameSteps(name);
  if (!KeepFolders) steps = QStringList{steps.last()};
  const QString fault = NameFault(steps);
  if (!fault.isEmpty())
    throw EBrdlCompress(
        QStringLiteral("The name %1 in the archive %2 cannot be unpacked: %3").arg(name, m_compressedFile, fault));
  QString folder = QDir::cleanPath(QDir(ExtractDirectory).absolutePath());
  // Worked out once a run. The extract folder may itself be reached through a link, so links below
  // it are compared with its real place; a folder not yet made has no canonical path and is taken
  // as written.
  if (m_run.root.isEmpty()) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    m_run.root = canonical.isEmpty() ? folder : canonical;
  }
  // Each folder on the way must be a folder of the extract folder's own, not a link out of it.
  for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
    folder += u'/' + steps[i];
    if (m_run.checked.contains(folder)) continue;
    const QFileInfo info(folder);
    if (info.isSymLink() && !IsInside(info.canonicalFilePath(), m_run.root))
      throw EBrdlCompress(QStringLiteral("The name %1 in the archive %2 cannot be unpacked: it leads out of the "
                                         "folder %3")
                              .arg(name, m_compressedFile, ExtractDirectory));
    // Only folders that exist are remembered; one still to be made is looked at again for the next
    // file.
    if (info.isDir()) m_run.checked.insert(folder);
  }
  return folder + u'/' + steps.last();
}

void TBrdlCompress::Extract() {
  Abort = false;
  m_operation = TOperation::Extracting;
  m_run = TExtractRun{};
  // The request is used up however the run ends, so a later call cannot pick up old names.
  // Resetting m_run also closes the volume left open.
  const auto done = qScopeGuard([&] {
    m_filesToProcess.clear();
    DestName.clear();
    m_run = TExtractRun{};
  });
  EndOperation(true, [&] {
    LoadHeaders();
    m_volume = 0;
    QList<int> positions;
    // All names are looked up before anything is unpacked, so an unknown one stops the run with no
    // file written.
    for (const QString& entry : m_filesToProcess) {
      const int position = m_headers.IndexOfName(entry);
      if (position < 0)
        throw EBrdlCompress(
            QStringLiteral("The file <%1> was not found in the archive <%2>").arg(entry, m_compressedFile));
      positions << position;
    }
    ComputeTotals(positions);
    QString written;
    for (int position : positions) {
      written = ExtractOne(position);
      // A destination name set beforehand or by a handler holds for one file only.
      DestName.clear();
    }
    // The files are put on disk together, not one by one.
    if (!written.isEmpty() && !FlushFileSystemOf(FolderOf(written)))
      throw EBrdlCompress(QStringLiteral("The files unpacked into %1 could not be flushed to disk").arg(ExtractDirectory));
  });
}

QString TBrdlCompress::ExtractOne(int position) {
  const TFileHeader header = m_headers.GetFileHeaders(position);
  FillStats(header);
  // DestName is filled in before the callback, so a handler sees it and may change it; Destination
  // then checks whatever it holds.
  if (DestName.trimmed().isEmpty()) DestName = KeepFolders ? header.FileName : FileNamePart(header.FileName);
  if (OnBeforeExtracting) OnBeforeExtracting(*this, m_stats);
  QString dest = Destination(DestName);
  const QFileInfo existing(dest);
  // exists() follows links and is false for a broken one, so the link itself is asked for as well.
  if (existing.exists() || existing.isSymLink()) {
    switch (DecideOverwrite(Overwrite, header.Version, header.FileDate, dest)) {
      case TOverwriteDecision::Undecidable:
        throw EBrdlCompress(QStringLiteral("Error comparing file versions in TBrdlCompress"));
      case TOverwriteDecision::Keep:
        m_stats.Finished = true;
        // A kept file counts as done in full, so the total can still reach 100 percent. The empty
        // path returned tells Extract that nothing was written.
        m_stats.TotalBytesDone += header.FileSize;
        m_stats.TotalPercentDone = RoundedPercent(m_stats.TotalBytesDone, m_stats.TotalFileSize);
        Status();
        return {};
      case TOverwriteDecision::Replace:
        if (OnReplace) OnReplace(*this, m_stats);
        // The handler may have changed DestName, so the new name goes through the same checks.
        dest = Destination(DestName);
        break;
    }
  }
  if (QFileInfo(dest).isDir())
    throw EBrdlCompress(QStringLiteral("Cannot create the file %1: a folder of that name is in the way").arg(dest));
  // The volume stays open from one file to the next.
  QFile& volume = m_run.source;
  // A StartVolume of 0 is read as volume 1. OpenVolume changes m_compressedFile to the volume it
  // opened, without going through SetCompressedFile, so the loaded headers stay.
  m_volume = std::max<int>(1, header.StartVolume);
  if (!volume.isOpen() || m_run.sourceVolume != m_volume) OpenVolume(volume, m_volume, QIODevice::ReadOnly, m_compressedFile);
  m_run.sourceVolume = m_volume;
  const QString folder = FolderOf(dest);
  if (!m_run.ready.contains(folder)) {
    // A folder this run makes holds nothing a killed run left behind.
    if (!QFileInfo::exists(folder)) m_run.fresh.insert(folder);
    // Has to follow the test for a fresh folder, since after it every folder exists.
    if (!QDir().mkpath(folder)) throw EBrdlCompress(QStringLiteral("Cannot create the file %1").arg(dest));
    m_run.ready.insert(folder);
  }
  TFileWriter out(*this, dest, !m_run.fresh.contains(folder));
  if (!volume.seek(Offset + header.DataStart))
    throw EBrdlCompress(QStringLiteral("The compressed data of %1 is cut short").arg(header.FileName));
  Inflate(header, volume, out);
  // Inflate stops a stream that runs over; this catches one that ends short.
  if (out.Written() != header.FileSize)
    throw EBrdlCompress(
        QStringLiteral("The decompressed file's size does not match with the actual size of the file.  The file is %1")
            .arg(header.FileName));
  m_stats.Finished = true;
  Status();
  const QDateTime modified = DoubleToDateTime(header.FileDate);
  // Tested before Commit, so a file without a usable date is dropped and the old one stays.
  if (!modified.isValid()) throw EBrdlCompress(QStringLiteral("Cannot set the date of the file just extracted."));
  out.Commit(modified);
  return dest;
}

// Unpacks one file from the volume's current position, moving to the next volume when one is used
// up. It returns only if the stream ended exactly where the stored compressed size ends.
void TBrdlCompress::Inflate(const TFileHeader& header, QFile& volume, TFileWriter& out) {
  const auto damaged = [&](const QString& why) {
    return EBrdlCompress(QStringLiteral("The compressed data of %1 in the archive %2 is damaged: %3")
                             .arg(header.FileName, m_compressedFile, why));
  };
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw damaged(QStringLiteral("it cannot be unpacked"));
  const auto end = qScopeGuard([&] { inflateEnd(&z); });
  // The buffers are made for the first file and shared by the rest of the run.
  if (m_run.in.isEmpty()) {
    m_run.in.resize(kInflateInput);
    m_run.out.resize(kInflateOutput);
  }
  QByteArray& in = m_run.in;
  QByteArray& buffer = m_run.out;
  const int endVolume = std::max<int>(1, header.EndVolume);
  qint64 remaining = header.CompressedSize;
  qint64 written = 0;
  for (bool ended = false; !ended;) {
    if (z.avail_in == 0 && remaining > 0) {
      qint64 want = std::min(kInflateInput, remaining);
      // On the last volume other files' data may follow, so the read stops at this file's last
      // byte: with Offset 0, EndPosition 299 and the volume at 200, at most 100 bytes are read.
      // Earlier volumes are read to their end.
      if (m_volume == endVolume) want = std::min(want, Offset + header.EndPosition + 1 - volume.pos());
      const qint64 got = want > 0 ? volume.read(in.data(), want) : 0;
      if (got < 0) throw damaged(volume.errorString());
      if (got == 0) {
        // This volume is used up: the data runs on at the start of the next.
        if (m_volume >= endVolume) throw damaged(QStringLiteral("the archive ends before its data"));
        OpenVolume(volume, ++m_volume, QIODevice::ReadOnly, m_compressedFile);
        m_run.sourceVolume = m_volume;
        // A continued file starts at byte 0 of its last volume, so what is left must be
        // EndPosition + 1: an EndPosition of 49 calls for exactly 50 bytes.
        if (m_volume == endVolume && remaining != qint64(header.EndPosition) + 1)
          throw damaged(QStringLiteral("its volumes do not hold its data where its header says"));
        continue;
      }
      remaining -= got;
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = static_cast<uInt>(got);
    }
    // One byte more than the stated size is room enough to see a stream that would run over.
    const qint64 room = std::min<qint64>(kInflateOutput, header.FileSize - written + 1);
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(room);
    const int result = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only says that this call could make no progress. It is fatal when no input is
    // left anywhere; otherwise the next pass reads more.
    if (result == Z_STREAM_END)
      ended = true;
    else if (result == Z_BUF_ERROR && z.avail_in == 0 && remaining == 0)
      throw damaged(QStringLiteral("its stream ends early"));
    else if (result != Z_OK && result != Z_BUF_ERROR)
      throw damaged(QString::fromLatin1(z.msg ? z.msg : "error"));
    const qint64 produced = room - z.avail_out;
    // Checked before the write, so the surplus byte never reaches the file: at 10 of 10 bytes the
    // room is 1, and a stream that fills it is refused.
    if (written + produced > header.FileSize) throw damaged(QStringLiteral("it unpacks to more than its stated size"));
    CheckAbort();
    ProcessMessages();
    out.Write(buffer.constData(), produced);
    written += produced;
    Progress(produced, header.FileSize, m_stats.TotalFileSize);
  }
  // The stream ended, but the header promised more compressed bytes.
  if (remaining != 0 || z.avail_in != 0) throw damaged(QStringLiteral("its stream ends before its data"));
}

// Opens a volume and leaves its path in Path, so the next call builds on the folder where this one
// was found. Only a volume set has the number put into the name; a single archive keeps its own.
void TBrdlCompress::OpenVolume(QFile& stream, int number, QIODevice::OpenMode mode, QString& path) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    // QFile cannot be given a new name while it is open.
    stream.close();
    if (m_headers.LayoutFlag() == 1) path = VolumePath(path, number);
    if (!QFileInfo::exists(path)) {
      if (!OnNewDisk) throw EBrdlCompress(QStringLiteral("Could not open the correct disk file %1").arg(number));
      QString folder = FolderOf(path);
      // The handler may change the folder. The file is looked for there in this same attempt, so
      // there are at most four requests before giving up.
      OnNewDisk(*this, number, folder);
      while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
      path = folder + u'/' + QFileInfo(path).fileName();
    }
    if (QFileInfo::exists(path)) {
      stream.setFileName(path);
      if (!stream.open(mode)) throw EBrdlCompress(QStringLiteral("Cannot open the compressed file %1").arg(path));
      return;
    }
  }
  throw EBrdlCompress(QStringLiteral("Cannot open the compressed file %1").arg(path));
}

// --- SpanToDisks ------------------------------------------------------------

void TBrdlCompress::OpenSpanVolume(QFile& volume, const QString& folder, const QString& firstVolumeName) {
  volume.close();
  const QString path = VolumePath(folder + u'/' + QFileInfo(firstVolumeName).fileName(), m_volume);
  // Opened unbuffered below, so that write() tells how much the disk really took; SpanChunk moves
  // to the next volume on that figure.
  volume.setFileName(path);
  QDir().mkpath(folder);
  if (!volume.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
    throw EBrdlCompress(QStringLiteral("Cannot create the file %1").arg(path));
}

void TBrdlCompress::SpanChunk(QFile& source, qint64 end, QFile& volume, const QString& firstVolumeName,
                              QString& folder) {
  QByteArray chunk(kCopyBlock, Qt::Uninitialized);
  // End is the last byte to copy, not one past it, hence the <= here and the + 1 below.
  while (source.pos() <= end) {
    CheckAbort();
    const qint64 want = std::min(kCopyBlock, end + 1 - source.pos());
    const qint64 got = source.read(chunk.data(), want);
    if (got != want) throw EBrdlCompress(QStringLiteral("The compressed file %1 is cut short").arg(m_compressedFile));
    ProcessMessages();
    // A chunk runs on over as many volumes as it needs; a fresh volume that
    // takes nothing of it is a disk too small for the set.
    qint64 written = 0;
    bool fresh = false;
    while (written < got) {
      // With VolumeSize 1000, the volume at 990 and 50 bytes to write, 10 go here and 40 to the
      // start of the next volume. A VolumeSize of 0 leaves the disk itself as the limit.
      const qint64 room = VolumeSize > 0 ? std::max<qint64>(0, VolumeSize - volume.pos()) : got - written;
      const qint64 took =
          room > 0 ? std::max<qint64>(0, volume.write(chunk.constData() + written, std::min(got - written, room))) : 0;
      written += took;
      // A chunk that just fills the volume opens no new one; that waits until there is more to
      // write.
      if (written == got) break;
      if (fresh && took == 0) throw EBrdlCompress(QStringLiteral("There is too little space on this disk to operate"));
      if (m_volume >= kMaxVolume)
        throw EBrdlCompress(QStringLiteral("The archive %1 needs more than %2 volumes").arg(m_compressedFile).arg(kMaxVolume));
      ++m_volume;
      if (!OnNewDisk)
        throw EBrdlCompress(QStringLiteral(
            "There was no event handler for the OnNewDisk event, therefore no new disk could be inserted"));
      // Folder belongs to the caller, so the files that follow stay in the folder chosen last.
      OnNewDisk(*this, m_volume, folder);
      while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
      OpenSpanVolume(volume, folder, firstVolumeName);
      fresh = true;
    }
    m_stats.BytesDone += got;
    m_stats.TotalBytesDone += got;
    m_stats.FilePercentDone = RoundedPercent(m_stats.BytesDone, m_stats.CompressedSize);
    m_stats.TotalPercentDone = RoundedPercent(m_stats.TotalBytesDone, m_stats.TotalCompressedSize);
    Status();
  }
}

void TBrdlCompress::SpanToDisks(const QString& destDir, const QString& firstVolumeName) {
  Abort = false;
  m_operation = TOperation::Spanning;
  EndOperation(false, [&] {
    LoadHeaders();
    if (m_headers.LayoutFlag() != 0)
      throw EBrdlCompress(
          QStringLiteral("The archive %1 is itself a volume set; only a single archive is spread over volumes")
              .arg(m_compressedFile));
    QString folder = destDir;
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    const QString firstPath = VolumePath(folder + u'/' + QFileInfo(firstVolumeName).fileName(), 1);
    // Opening the first volume truncates it, which would destroy the source before it is read.
    if (QFileInfo(firstPath).absoluteFilePath() == QFileInfo(m_compressedFile).absoluteFilePath())
      throw EBrdlCompress(QStringLiteral("Cannot create the file %1 over the archive it is made from").arg(firstPath));
    m_volume = 1;
    QList<int> all;
    for (int i = 0; i < m_headers.Count(); ++i) all << i;
    ComputeTotals(all);
    QFile source(m_compressedFile);
    if (!source.open(QIODevice::ReadOnly))
      throw EBrdlCompress(QStringLiteral("Cannot open the compressed file %1").arg(m_compressedFile));
    // The copy takes the new positions, while m_headers goes on describing the source archive.
    TFileHeaders volumes = m_headers;
    volumes.SetLayoutFlag(1);
    QFile volume;
    OpenSpanVolume(volume, folder, firstVolumeName);
    // The table of all files stands at the start of volume 1 and cannot run on into the next, so
    // it has to fit there whole.
    const qint64 table = 5 + qint64(volumes.Count()) * TFileHeader::kSize;
    if (VolumeSize > 0 && table > VolumeSize)
      throw EBrdlCompress(QStringLiteral("There is too little space on this disk to operate"));
    // Reserves the table's room; its positions are still those of the source and are replaced at
    // the end.
    volumes.WriteToStream(volume);
    for (int i = 0; i < volumes.Count(); ++i) {
      TFileHeader& h = volumes.GetFileHeaders(i);
      FillStats(h);
      if (!source.seek(Offset + h.DataStart))
        throw EBrdlCompress(QStringLiteral("The compressed file %1 is cut short").arg(m_compressedFile));
      // Taken before the header's positions are overwritten with those in the volumes.
      const qint64 end = Offset + h.EndPosition;
      // If the volume is just full, this is its length; Inflate then finds no bytes there and
      // moves on to the next volume.
      h.DataStart = static_cast<qint32>(volume.pos());
      h.StartVolume = static_cast<quint8>(m_volume);
      SpanChunk(source, end, volume, firstVolumeName, folder);
      // Counted within the volume where the data ends, which may be a later one than StartVolume;
      // Inflate relies on this.
      h.EndPosition = static_cast<qint32>(volume.pos() - 1);
      h.EndVolume = static_cast<quint8>(m_volume);
    }
    volume.close();
    // The first volume gets the table again, now with where every file's data lies.
    QString first = destDir + u'/' + QFileInfo(firstVolumeName).fileName();
    const int layout = m_headers.LayoutFlag();
    // OpenVolume puts the number into the name only for a volume set, so the flag is borrowed for
    // this call and put back even if it throws.
    m_headers.SetLayoutFlag(1);
    const auto restore = qScopeGuard([&] { m_headers.SetLayoutFlag(layout); });
    // ReadWrite does not truncate, so the data behind the table stays. If the first volume is no
    // longer in reach, OnNewDisk is asked for it.
    OpenVolume(volume, 1, QIODevice::ReadWrite | QIODevice::Unbuffered, first);
    volumes.WriteToStream(volume);
    volume.close();
  });
}

// --- CopyFile -------------------------------------------------------------

void TBrdlCompress::CopyFile(const QString& source, const QString& dest) {
  Abort = false;
  EndOperation(true, [&] {
    // Sets the same two fields that Extract works with, so an OnReplace handler can send the copy
    // elsewhere through them.
    ExtractDirectory = FolderOf(dest);
    DestName = QFileInfo(dest).fileName();
    QString target = dest;
    m_stats = TlzhFileStats{};
    m_stats.FileName = source;
    if (QFileInfo::exists(target)) {
      double date = 0;
      FileDateOf(source, date);
      switch (DecideOverwrite(Overwrite, FileVersionOf(source), date, target)) {
        case TOverwriteDecision::Undecidable:
          throw EBrdlCompress(QStringLiteral("Error comparing file versions in TBrdlCompress"));
        case TOverwriteDecision::Keep:
          // Ends the copy as a success, with no status report and the target untouched.
          return;
        case TOverwriteDecision::Replace:
          if (OnReplace) OnReplace(*this, m_stats);
          target = ExtractDirectory + u'/' + DestName;
          break;
      }
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw EBrdlCompress(QStringLiteral("Cannot open the file %1").arg(source));
    // Read from the open source, to be put on the copy at Commit.
    const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);
    m_stats.FileSize = m_stats.TotalFileSize = in.size();
    if (!QDir().mkpath(FolderOf(target))) throw EBrdlCompress(QStringLiteral("Cannot create the file %1").arg(target));
    TFileWriter out(*this, target);
    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (;;) {
      CheckAbort();
      const qint64 got = in.read(block.data(), kCopyBlock);
      if (got < 0) throw EBrdlCompress(QStringLiteral("Cannot open the file %1").arg(source));
      out.Write(block.constData(), got);
      Progress(got, m_stats.FileSize, m_stats.TotalFileSize);
      ProcessMessages();
      // A source of exactly 8192 bytes takes a second read of 0 bytes, which writes nothing and
      // ends the loop.
      if (got < kCopyBlock) break;
    }
    m_stats.Finished = true;
    Status();
    out.Commit(modified);
    if (!FlushFileSystemOf(FolderOf(target)))
      throw EBrdlCompress(QStringLiteral("The file %1 could not be flushed to disk").arg(target));
  });
}
