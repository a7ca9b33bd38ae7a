#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/Exception.h"

// A server the archives of net install objects come from. One download at a
// time, over HTTP or HTTPS (HTTPS unless the location says otherwise). An
// archive is taken only when the server answers 200 with the length and the
// SHA-256 the shipped manifest gives for it; until then it lives in a
// temporary file beside the local file, and on any refusal nothing is left.

TW_EXCEPTION_CLASS(ENIL, Exception)
TW_EXCEPTION_CLASS(ENIL_OpenService, ENIL)
TW_EXCEPTION_CLASS(ENIL_ReadFile, ENIL)
TW_EXCEPTION_CLASS(ENIL_FileNotFound, ENIL)
TW_EXCEPTION_CLASS(ENIL_BadArchive, ENIL)
TW_EXCEPTION_CLASS(ENIL_WriteDestFile, Exception)

enum class TInternetProtocol { ipFTP, ipHTTP };

struct TLoginInformation {
  bool Anonymous = true;
  QString Directory;
  QString Hostname;
  QString Password;
  TInternetProtocol Protocol = TInternetProtocol::ipHTTP;
  QString Username;
  // Plain HTTP only where the location is set to it (a server on the shop's own network).
  bool Secure = true;
  // 0: the protocol's own port.
  quint16 Port = 0;
};

bool LoginIsFilledIn(const TLoginInformation& login);
// Every "\" becomes "/"; a blank folder becomes "/".
QString ServerForm(const QString& folder);

// What the shipped manifest says of one archive.
struct TNetArchive {
  qint64 Length = -1;
  QByteArray Sha256;  // hex, lower case
};

// The shipped manifest: one line per archive, "<sha-256 in hex> <length> <name>".
class TNetManifest {
public:
  static TNetManifest Parse(const QByteArray& text);
  // Throws ENIL_BadArchive for a name the manifest does not hold.
  TNetArchive Of(const QString& remoteName) const;
  bool Has(const QString& remoteName) const { return m_archives.contains(remoteName); }

private:
  QHash<QString, TNetArchive> m_archives;
};

class TNetInstallLocation {
public:
  TLoginInformation LoginInformation;
  // Received bytes: name, bytes of this block, total so far, the announced size.
  std::function<void(const QString& remoteName, qint64 bytes, qint64 total, qint64 size)> OnDataReceived;
  std::function<void(bool aborted)> OnAfterDownload;
  // Set while a download runs (the copy page's Cancel): it ends quietly, keeping nothing.
  bool Abort = false;
  // How long a server may stay silent, in milliseconds.
  int TimeoutMs = 30000;

  QUrl UrlOf(const QString& remoteName) const;
  // Fetches RemoteName into LocalFile, checked against Expected; false when aborted.
  bool Download(const QString& remoteName, const QString& localFile, const TNetArchive& expected);
};
