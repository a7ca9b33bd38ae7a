#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/Exception.h"

// Every fault of an attachment; the messages end with the file's name.
TW_EXCEPTION_CLASS(EZelError, Exception)
TW_EXCEPTION_CLASS(EZelSessionNotFound, EZelError)
TW_EXCEPTION_CLASS(EZelItemPrefixFormat, EZelError)
TW_EXCEPTION_CLASS(EZelUnsupportedCompression, EZelError)
TW_EXCEPTION_CLASS(EZelExtractError, EZelError)
TW_EXCEPTION_CLASS(EZelSessionNameTooLong, EZelError)
// A trailer or item header whose offsets or sizes do not fit the file.
TW_EXCEPTION_CLASS(EZelAttachmentDamaged, EZelError)

// value := value * 3 + byte, over 32 bits: 18 for the bytes 1, 2, 3.
uint32_t ZelChecksum(const char* data, size_t size);
inline uint32_t ZelChecksum(const QByteArray& data) {
  return ZelChecksum(data.constData(), static_cast<size_t>(data.size()));
}

struct TZelItemInfo {
  uint32_t UncompressedSize = 0;
  uint32_t CompressedSize = 0;
  uint64_t FileTime = 0;  // a Windows file time
  uint32_t CompressionLevel = 2;
};

// One item of a session, its data inflated.
struct TZelItem {
  QString Name;
  QString Directory;  // as stored; never used as a path here
  TZelItemInfo Info;
  QByteArray Data;
};

// TZelExeAttachment: the named sessions of zlib-compressed items appended to
// the end of a file (the program's own, for its pre-release mark). A session
// is its items, each a 544-byte header and its compressed data, then a
// 278-byte trailer; the last trailer ends the file, and each trailer names
// where its session starts, where the trailer of the session before ends.
//
// Nothing in the file is trusted: every offset and size is checked against
// the file and the trailer before it is used, each walk back moves strictly
// towards the file's start, and items are inflated only into memory, to at
// most kMaxItemSize bytes; names in the file never become paths.
class TZelExeAttachment {
public:
  static constexpr int kTrailerSize = 278;
  static constexpr int kItemHeaderSize = 544;
  static constexpr uint32_t kMagicStart = 0x6A4A61A3;
  static constexpr uint32_t kMagicEnd = 0x8CF9BF0D;
  static constexpr int kMaxSessionName = 63;
  static constexpr uint32_t kMaxItemSize = 64u << 20;

  // The file read when UseCurrentExeOnExtract is false. Setting it sets
  // UseCurrentExeOnExtract to whether the name is empty.
  void SetExeFile(const QString& fileName);
  const QString& ExeFile() const { return m_exeFile; }
  // True (the default): the running program's own file. Setting it clears ExeFile.
  void SetUseCurrentExeOnExtract(bool use);
  bool UseCurrentExeOnExtract() const { return m_useCurrentExe; }

  // Every item of the session of that name (letter case aside); the
  // exceptions above for a name over 63 characters, a file without that
  // session or any structural fault.
  std::vector<TZelItem> ExtractSession(const QString& sessionName) const;

  // The bytes of one session to append to a file of Offset bytes (its items
  // compressed at the default level): what a build step does to mark a program.
  static QByteArray SessionBytes(const QString& sessionName, const std::vector<TZelItem>& items, int64_t offset);

private:
  QString SourceFile() const;

  QString m_exeFile;
  bool m_useCurrentExe = true;
};
