#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The members of a zip archive (stored or deflated), enough for a test to
// look into the files the suite writes as zips (spreadsheets). A damaged
// archive reads as one without members.
class TZipReader {
public:
  explicit TZipReader(const QByteArray& archive);

  bool IsValid() const { return m_valid; }
  QStringList Names() const;
  bool Has(const QString& name) const;
  // The member's bytes, unpacked; empty when there is none of that name or
  // it cannot be unpacked.
  QByteArray Member(const QString& name) const;

private:
  struct TEntry {
    QString name;
    int method = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 localOffset = 0;
  };
  QByteArray m_archive;
  std::vector<TEntry> m_entries;
  bool m_valid = false;
};
