#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "platform/Exception.h"

// The installer's archive: the files of an installation packed into one file,
// each one zlib stream behind a 172-byte header, read from a plain archive,
// from an archive standing at an offset in the self-extracting program, or
// from a set of volumes "files.1", "files.2"... made for floppy disks.
//
//   offset 0  file count (4)         4  layout flag (1)     5  headers and data
//
// Layout 0 (Compress) puts each header right before its data; layout 1
// (SpanToDisks, first volume) puts every header together after the flag, and
// the data runs on from volume to volume. All integers are little-endian.
//
// Nothing in an archive is trusted: before a byte is unpacked every header is
// checked against the file and against the headers around it (the positions
// of a header, its data and the next header add up, or the archive is
// refused), inflating stops at the size the header states, a name is written
// only as a plain file name inside the extract folder, and each file is
// unpacked beside its destination and put in its place only once it is whole.

// The installer kit's exception base, and every fault of the archive.
TW_EXCEPTION_CLASS(EBrindleAbnormal, Exception)
TW_EXCEPTION_CLASS(EBrdlCompress, EBrindleAbnormal)
TW_EXCEPTION_CLASS(EBrdlDiskFull, EBrdlCompress)
TW_EXCEPTION_CLASS(EBrdlAborted, EBrdlCompress)
// The silent abort: a handler raises it to end the step it interrupts without a word.
TW_FIXED_EXCEPTION_CLASS(EAbort, Exception, "Operation aborted")

enum class TOverwriteType { owAlways, owNever, owVersion, owDate, owVersionDate };
enum class TCompressionLevel { colNone, colFastest, colDefault, colMax };
// Whether a compression starts the archive anew or adds to it.
enum class TlzhCommand { lzcOverwrite, lzcOnlyAdd };

// A date-time as the archive and the install files keep it: days since
// 1899-12-30, the time of day as the fraction, local time.
double DateTimeToDouble(const QDateTime& when);
QDateTime DoubleToDateTime(double days);
// The whole milliseconds of such a date, which is what two dates are compared by.
qint64 DateMilliseconds(double days);
// The last-write time of a file; false when it cannot be read.
bool FileDateOf(const QString& fileName, double& days);

// The version text of a file: the program marks its version the way a Windows
// version resource names it, as the bytes NUL "FileVersion=" text NUL anywhere
// in the file (TW_FILE_VERSION_MARK). Empty for a file without one, and cut
// to 20 characters.
QString FileVersionOf(const QString& fileName);
#define TW_FILE_VERSION_MARK(version) \
  [[gnu::used]] static const char kTwFileVersionMark[] = "\0FileVersion=" version

// Versions compare part by part, parts separated by "."; two parts that are
// both whole numbers compare as numbers, others as text by character codes;
// when one runs out of parts first, the longer is newer. -1, 0 or 1.
int CompareVersions(const QString& a, const QString& b);

// Whether an existing file gives way to a new one, the new one's version and
// date against the existing file's own.
enum class TOverwriteDecision { Replace, Keep, Undecidable };
TOverwriteDecision DecideOverwrite(TOverwriteType rule, const QString& newVersion, double newDate,
                                   const QString& existing);

// A percentage rounded to the nearest whole number, a half to the even
// neighbour; 0 when the whole is 0.
int RoundedPercent(qint64 part, qint64 whole);

// One file of the archive.
class TFileHeader {
public:
  static constexpr int kSize = 172;
  static constexpr int kMaxName = 100;
  static constexpr int kMaxVersion = 20;

  qint32 Sequence = 0;
  double FileDate = 0;
  quint8 EndVolume = 0;
  qint32 EndPosition = 0;
  QString FileName;
  qint32 NextHeader = 0;
  qint32 FileSize = 0;
  qint32 DataStart = 0;
  qint32 CompressedSize = 0;
  quint8 StartVolume = 0;
  qint32 UniqueID = 0;
  QString Version;
  // Read from the archive, rather than made from a source file in this run.
  bool Loaded = false;

  QByteArray ToBytes() const;
  // The header of 172 bytes; EBrdlCompress naming what is wrong with it. Only
  // what a header itself can tell is checked here: names and versions within
  // their lengths with zero bytes after them, the fields the layout leaves
  // zero, sizes not negative, a date that is a date.
  static TFileHeader FromBytes(const QByteArray& bytes);
};

// The headers of one archive in their order; a file is addressed by its
// position in this list.
class TFileHeaders {
public:
  int Count() const { return static_cast<int>(m_headers.size()); }
  int LayoutFlag() const { return m_layout; }
  void SetLayoutFlag(int flag) { m_layout = flag; }
  TFileHeader& GetFileHeaders(int index);
  const TFileHeader& GetFileHeaders(int index) const;
  void Add(TFileHeader header);
  void Clear() { m_headers.clear(); }
  // One header per entry (its text before a ";" is the file to read; a
  // relative one is read in Folder when given), clearing the list first
  // unless Keep.
  void AddFiles(const QStringList& list, bool keep, const QString& folder = QString());
  // The position of the header whose name is the entry's (before a ";"),
  // without regard to case; -1 when none.
  int IndexOfName(const QString& entry) const;
  // The count and the flag as they open an archive.
  static QByteArray StartBytes(int count, int layout);
  // Reads the count, the flag and every header of the archive standing at
  // Offset in Stream, and checks that the positions of every header add up
  // (see the class comment at the top); EBrdlCompress otherwise.
  void ReadFromStream(QIODevice& stream, qint64 offset);
  // Writes the count and the flag at the start and, in layout 1, every
  // header after them.
  void WriteToStream(QIODevice& stream);

private:
  QList<TFileHeader> m_headers;
  int m_layout = 0;
};

struct TlzhFileStats {
  int FilePercentDone = 0;
  qint64 BytesDone = 0;
  QString FileName;
  qint64 CompressedSize = 0;
  int Ratio = 0;
  qint64 FileSize = 0;
  QByteArray Header;
  bool Finished = false;
  int TotalPercentDone = 0;
  qint64 TotalBytesDone = 0;
  qint64 TotalCompressedSize = 0;
  int TotalRatio = 0;
  qint64 TotalFileSize = 0;
};

class TBrdlCompress;
using TlzhFileStatsEvent = std::function<void(TBrdlCompress& compress, const TlzhFileStats& stats)>;
using TlzhNewDiskEvent = std::function<void(TBrdlCompress& compress, int diskNumber, QString& path)>;

class TBrdlCompress {
public:
  static constexpr int kLookupSize = 2000;

  TBrdlCompress();
  virtual ~TBrdlCompress();
  TBrdlCompress(const TBrdlCompress&) = delete;
  TBrdlCompress& operator=(const TBrdlCompress&) = delete;

  // Set by a Cancel while an operation runs: the next progress step ends it.
  bool Abort = false;
  TCompressionLevel CompressionLevel = TCompressionLevel::colMax;
  QString ExtractDirectory;
  // Where the archive stands in its file (the self-extracting program).
  qint64 Offset = 0;
  TOverwriteType Overwrite = TOverwriteType::owAlways;
  // The name the next extracted file gets; it serves one file.
  QString DestName;
  // Relative entries of FilesToProcess are read from this folder when compressing.
  QString SourceDirectory;
  // Extracting, a name keeps its folders below ExtractDirectory (a tree
  // unpacked whole); otherwise only its file-name part is used.
  bool KeepFolders = false;
  // What one volume of SpanToDisks takes (a floppy's 1457664 bytes); 0 for as
  // much as its disk takes.
  qint64 VolumeSize = 0;

  std::function<void(TBrdlCompress&)> OnAborted;
  TlzhFileStatsEvent OnAfterAdding, OnBeforeAdding, OnAfterExtracting, OnBeforeExtracting, OnListing, OnReplace,
      OnStatus;
  std::function<void(TBrdlCompress&)> OnFullDisk;
  TlzhNewDiskEvent OnNewDisk;

  const QString& CompressedFile() const { return m_compressedFile; }
  void SetCompressedFile(const QString& fileName);
  const QStringList& FilesToProcess() const { return m_filesToProcess; }
  void SetFilesToProcess(const QStringList& files);

  // Adds every file of FilesToProcess to the archive, each under UniqueID.
  // Append adds them after the files of an existing archive of layout 0 (a
  // volume set is refused). The count at the start is raised as each file is
  // complete, so an interrupted compression leaves the files before it.
  void Compress(bool append, int uniqueId);
  // Unpacks every file named in FilesToProcess into ExtractDirectory, the
  // first one as DestName when that is not blank.
  void Extract();
  // Copies the archive into a volume set in DestDir whose first volume is
  // FirstVolumeName ("files.1").
  void SpanToDisks(const QString& destDir, const QString& firstVolumeName);
  // An uncompressed copy of one file under the overwrite rule.
  void CopyFile(const QString& source, const QString& dest);

  int FileCount();
  void GetFileStats(int position, TlzhFileStats& stats);
  // The position of the last file added under the id; -1 when no file
  // carries it or it is outside 0..1999.
  int PositionOfUniqueID(int uniqueId);
  // The headers as read (reading them when needed).
  const TFileHeaders& Headers();

protected:
  // A write fell short: OnFullDisk when assigned (the rest is tried once
  // more after it), else EBrdlDiskFull "The disk is full".
  virtual void DiskFull();

private:
  enum class TOperation { None, Compressing, Extracting, Spanning };
  class TFileWriter;

  void LoadHeaders();
  void ReadHeadersFrom(QFile& file);
  void ResetLookup();
  void ComputeTotals(const QList<int>& positions);
  void FillStats(const TFileHeader& header);
  void Status();
  void CheckAbort();
  void AddStatus(qint64 bytesRead, qint64 compressedSoFar);
  void Progress(qint64 bytes, qint64 fileWhole, qint64 totalWhole);
  void WriteAll(QIODevice& to, const char* data, qint64 size);
  template <class F>
  void EndOperation(bool silentAbortEndsQuietly, F&& body);

  void CompressOne(QFile& archive, TFileHeader& header);
  // The file written, or "" when it was kept.
  QString ExtractOne(int position);
  QString Destination(const QString& name);
  void Inflate(const TFileHeader& header, QFile& volume, TFileWriter& out);
  void OpenVolume(QFile& stream, int number, QIODevice::OpenMode mode, QString& path);
  void SpanChunk(QFile& source, qint64 end, QFile& volume, const QString& firstVolumeName, QString& folder);
  void OpenSpanVolume(QFile& volume, const QString& folder, const QString& firstVolumeName);

  // What one Extract keeps from file to file: the extract folder as the disk
  // names it, the folders checked and made, the volume open, the buffers.
  struct TExtractRun {
    QString root;
    QSet<QString> checked;
    QSet<QString> ready;
    QSet<QString> fresh;
    QFile source;
    int sourceVolume = 0;
    QByteArray in;
    QByteArray out;
    TExtractRun& operator=(TExtractRun&& other) noexcept {
      root = std::move(other.root);
      checked = std::move(other.checked);
      ready = std::move(other.ready);
      fresh = std::move(other.fresh);
      source.close();
      sourceVolume = 0;
      in = std::move(other.in);
      out = std::move(other.out);
      return *this;
    }
  };

  QString m_compressedFile;
  QStringList m_filesToProcess;
  TExtractRun m_run;
  TFileHeaders m_headers;
  bool m_loaded = false;
  qint64 m_loadedOffset = 0;
  TOperation m_operation = TOperation::None;
  int m_volume = 0;
  TlzhFileStats m_stats;
  std::array<int, kLookupSize> m_lookup;
};
