/*
 * Holds time-stamped port traffic and notes in a bounded queue and turns them into a hex and
 * character listing. Add charges each entry its Cost and SetMaxBytes drops the oldest until the
 * total fits, so m_bytes must equal the summed costs of m_entries. Dump empties the queue only
 * after a successful write, so a failed dump loses no entries.
 */
#include "platform/serial/PortJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "platform/serial/ComPort.h"

namespace {

constexpr int kBytesPerLine = 16;

// Entries cost their bytes plus a little for the time and kind, so a journal
// of many one-byte entries is bounded too.
qint64 Cost(const TPortJournal::TEntry& e) {
  // A one-byte entry costs 17, so a limit of 1700 holds 100 of them.
  return e.Bytes.size() + 16;
}

// Every text is five characters wide, which keeps the columns aligned.
const char* KindText(TPortJournal::TKind kind) {
  switch (kind) {
    case TPortJournal::TKind::Out:
      return "Out  ";
    case TPortJournal::TKind::In:
      return "In   ";
    case TPortJournal::TKind::Entry:
      break;
  }
  return "     ";
}

QByteArray Printable(const QByteArray& bytes) {
  QByteArray out = bytes;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '.';
  return out;
}

}  // namespace

TPortJournal::TPortJournal(QString title, int maxBytes) : m_title(std::move(title)), m_maxBytes(maxBytes) {}

void TPortJournal::SetMaxBytes(int maxBytes) {
  m_maxBytes = maxBytes;
  while (!m_entries.empty() && m_bytes > m_maxBytes) {
    m_bytes -= Cost(m_entries.front());
    m_entries.pop_front();
  }
}

void TPortJournal::Clear() {
  m_entries.clear();
  m_bytes = 0;
}

void TPortJournal::Add(TKind kind, const QByteArray& bytes) {
  if (!m_enabled || m_maxBytes <= 0) return;
  m_entries.push_back({QDateTime::currentDateTime(), kind, bytes});
  m_bytes += Cost(m_entries.back());
  // Trims to the unchanged limit. With a limit of 100, a 90-byte entry costs 106 and is itself
  // dropped.
  SetMaxBytes(m_maxBytes);
}

QByteArray TPortJournal::Format(const QString& device) const {
  QByteArray out;
  out += "==== " + m_title.toLatin1() + " of " + device.toLocal8Bit() + ", dumped " +
         QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toLatin1() + " ====\r\n";
  for (const TEntry& e : m_entries) {
    const QByteArray stamp = e.Time.toString("hh:mm:ss.zzz").toLatin1() + "  " + KindText(e.Kind);
    if (e.Kind == TKind::Entry) {
      out += stamp + e.Bytes + "\r\n";
      continue;
    }
    // Twenty bytes give lines of 16 and 4; testing for zero gives an empty entry its line.
    for (qsizetype at = 0; at < e.Bytes.size() || at == 0; at += kBytesPerLine) {
      const QByteArray part = e.Bytes.mid(at, kBytesPerLine);
      QByteArray hex = part.toHex(' ').toUpper();
      // Sixteen bytes take 32 digits and 15 blanks, 47 in all; shorter parts are padded to that.
      hex = hex.leftJustified(kBytesPerLine * 3 - 1, ' ');
      out += (at == 0 ? stamp : QByteArray(stamp.size(), ' ')) + hex + " " + Printable(part) + "\r\n";
      if (e.Bytes.isEmpty()) break;
    }
  }
  return out;
}

void TPortJournal::Dump(const QString& device) {
  if (m_fileName.isEmpty()) return;
  const QByteArray text = Format(device);
  QDir().mkpath(QFileInfo(m_fileName).absolutePath());
  QFile file(m_fileName);
  // The flush brings out write errors that buffering would hide until closing.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(text) != text.size() || !file.flush())
    throw ESerialError(QStringLiteral("Cannot write the %1 file %2: %3").arg(m_title, m_fileName, file.errorString()));
  file.close();
  Clear();
}
