#pragma once

// Work files of blocks, written and read back as the link keeps them: the
// block count, then each block's length and bytes.

#include <QFile>
#include <QTemporaryFile>
#include <vector>

#include "framework/EcrFnct.h"

// Writes Blocks over the whole of File, with Count (the number of blocks when
// not given) as the count.
inline void WriteWorkBlocks(QFile& file, const std::vector<QByteArray>& blocks, int32_t count = -1) {
  file.resize(0);
  file.seek(0);
  EcrWorkFile::WriteInt32(file, count < 0 ? static_cast<int32_t>(blocks.size()) : count);
  for (const QByteArray& b : blocks) {
    EcrWorkFile::WriteInt32(file, static_cast<int32_t>(b.size()));
    file.write(b);
  }
  file.flush();
}

// The blocks of File as stored; the count in Count.
inline std::vector<QByteArray> ReadWorkBlocks(QFile& file, int32_t& count) {
  file.seek(0);
  count = EcrWorkFile::ReadInt32(file);
  std::vector<QByteArray> blocks;
  while (!file.atEnd()) {
    const int32_t length = EcrWorkFile::ReadInt32(file);
    blocks.push_back(file.read(length));
  }
  return blocks;
}

// A work file in a temporary file, opened read-write.
class TWorkFile {
public:
  TWorkFile() { m_file.open(); }
  QFile& File() { return m_file; }
  void Write(const std::vector<QByteArray>& blocks, int32_t count = -1) { WriteWorkBlocks(m_file, blocks, count); }
  std::vector<QByteArray> Read(int32_t& count) { return ReadWorkBlocks(m_file, count); }

private:
  QTemporaryFile m_file;
};
