#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <deque>

// One of the two in-memory journals of a serial port: the trace ("APRO.TRC")
// and the log ("APRO.LOG"). Entries are kept in memory, oldest dropped once the
// journal holds more than its size in bytes, and written out on demand by
// Dump(); a session dumps at its end, so the file shows the last exchange
// whatever happened before it.
class TPortJournal {
public:
  enum class TKind { Out, In, Entry };
  struct TEntry {
    QDateTime Time;
    TKind Kind;
    QByteArray Bytes;  // the bytes of Out and In, the Latin-1 text of Entry
  };

  static constexpr const char* kTraceFileName = "APRO.TRC";
  static constexpr const char* kLogFileName = "APRO.LOG";

  explicit TPortJournal(QString title, int maxBytes);

  void SetEnabled(bool on) { m_enabled = on; }
  bool Enabled() const { return m_enabled; }
  void SetMaxBytes(int maxBytes);
  int MaxBytes() const { return m_maxBytes; }
  void SetFileName(const QString& path) { m_fileName = path; }
  const QString& FileName() const { return m_fileName; }

  // Each does nothing while the journal is off.
  void AddOut(const QByteArray& bytes) { Add(TKind::Out, bytes); }
  void AddIn(const QByteArray& bytes) { Add(TKind::In, bytes); }
  void AddEntry(const QString& text) { Add(TKind::Entry, text.toLatin1()); }

  const std::deque<TEntry>& Entries() const { return m_entries; }
  void Clear();

  // The journal as text: a heading naming the device, then one line per entry
  // (time, direction, up to 16 bytes in hex and as characters, continued on
  // further lines), lines ended by CR LF.
  QByteArray Format(const QString& device) const;

  // Appends Format() to the file and empties the journal. Appending keeps the
  // dumps of other sessions that share the folder. Does nothing without a file
  // name; raises ESerialError when the file cannot be written.
  void Dump(const QString& device);

private:
  void Add(TKind kind, const QByteArray& bytes);

  QString m_title;
  QString m_fileName;
  bool m_enabled = false;
  int m_maxBytes;
  qint64 m_bytes = 0;
  std::deque<TEntry> m_entries;
};
