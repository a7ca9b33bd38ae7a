/*
 * Fetches one archive over HTTP or HTTPS and lets it reach its local path only after its length
 * and SHA-256 match the expected ones. Manifest text is parsed into a table from remote name to
 * length and hash, and such an entry is what the download is checked against. The download counts
 * and hashes blocks as they arrive in a local event loop, then judges the result once the reply
 * has finished. A cancel returns false, while other failures throw.
 */
#include "installer/NetInstallLocation.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

bool LoginIsFilledIn(const TLoginInformation& login) {
  if (login.Anonymous) return !login.Hostname.trimmed().isEmpty();
  return !login.Hostname.trimmed().isEmpty() || !login.Password.trimmed().isEmpty() ||
         !login.Username.trimmed().isEmpty();
}

QString ServerForm(const QString& folder) {
  if (folder.trimmed().isEmpty()) return QStringLiteral("/");
  QString server = folder;
  server.replace(u'\\', u'/');
  return server;
}

TNetManifest TNetManifest::Parse(const QByteArray& text) {
  TNetManifest manifest;
  int lineNumber = 0;
  for (const QByteArray& raw : text.split('\n')) {
    ++lineNumber;
    const QByteArray line = raw.trimmed();
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.simplified().split(' ');
    bool ok = false;
    // value() yields an empty field when the line is too short, so a line such as "abc" leaves ok
    // false and is refused below instead of reading past the list.
    const qint64 length = fields.value(1).toLongLong(&ok);
    const QByteArray sha = fields.value(0).toLower();
    // fromHex skips characters that are not hex digits, so a 64-character field with a "g" in it
    // cannot come back unchanged and is refused. A name with a space in it makes a fourth field
    // and is refused too.
    if (fields.size() != 3 || !ok || length < 0 || sha.size() != 64 ||
        QByteArray::fromHex(sha).toHex() != sha)
      throw ENIL_BadArchive(QStringLiteral("The archive manifest is damaged at line %1").arg(lineNumber));
    manifest.m_archives.insert(QString::fromUtf8(fields[2]), {length, sha});
  }
  return manifest;
}

TNetArchive TNetManifest::Of(const QString& remoteName) const {
  const auto it = m_archives.constFind(remoteName);
  if (it == m_archives.constEnd())
    throw ENIL_BadArchive(QStringLiteral("The archive manifest does not name the file %1").arg(remoteName));
  return *it;
}

QUrl TNetInstallLocation::UrlOf(const QString& remoteName) const {
  QUrl url;
  url.setScheme(LoginInformation.Secure ? QStringLiteral("https") : QStringLiteral("http"));
  url.setHost(LoginInformation.Hostname.trimmed());
  if (LoginInformation.Port != 0) url.setPort(LoginInformation.Port);
  // Brings the folder to the form "/a/b/" before the name is added: "pub\files" with "x.1" gives
  // "/pub/files/x.1", and a blank folder gives "/x.1".
  QString path = ServerForm(LoginInformation.Directory);
  if (!path.endsWith(u'/')) path += u'/';
  if (!path.startsWith(u'/')) path.prepend(u'/');
  url.setPath(path + remoteName);
  if (!LoginInformation.Anonymous) {
    url.setUserName(LoginInformation.Username);
    url.setPassword(LoginInformation.Password);
  }
  return url;
}

bool TNetInstallLocation::Download(const QString& remoteName, const QString& localFile, const TNetArchive& expected) {
  if (LoginInformation.Protocol != TInternetProtocol::ipHTTP)
    throw ENIL_OpenService(QStringLiteral("Cannot connect to host %1: only HTTP and HTTPS servers are served")
                               .arg(LoginInformation.Hostname));
  if (!LoginIsFilledIn(LoginInformation))
    throw ENIL_OpenService(QStringLiteral("Cannot connect to host %1").arg(LoginInformation.Hostname));
  // A default-constructed TNetArchive has length -1 and no hash, so it is turned away here before
  // a file is opened or a request sent.
  if (expected.Length < 0 || expected.Sha256.size() != 64)
    throw ENIL_BadArchive(QStringLiteral("The archive manifest does not name the file %1").arg(remoteName));

  QSaveFile out(localFile);
  if (!out.open(QIODevice::WriteOnly))
    throw ENIL_WriteDestFile(QStringLiteral("The download could not write to the local dest file %1").arg(localFile));
  QNetworkAccessManager manager;
  QNetworkRequest request(UrlOf(remoteName));
  request.setRawHeader("Accept", "*/*");
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(TimeoutMs);
  QNetworkReply* reply = manager.get(request);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  qint64 total = 0;
  QString failure;
  bool tooLong = false;
  QEventLoop loop;
  // Runs as blocks arrive while the loop below spins. Leaving the body of a non-200 answer unread
  // keeps an error page out of the file, the hash and the count.
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) return;  // the answer is judged once it ends
    const QByteArray block = reply->readAll();
    total += block.size();
    // Counted before the write, so the temporary file never grows past the expected length: with
    // 1000 expected, blocks of 600 and 500 make 1100 and the second is dropped. abort() still
    // emits finished, which ends the loop.
    if (total > expected.Length) {
      tooLong = true;
      reply->abort();
      return;
    }
    hash.addData(block);
    if (out.write(block) != block.size()) {
      failure = QStringLiteral("The download could not write to the local dest file %1").arg(localFile);
      reply->abort();
      return;
    }
    if (OnDataReceived) OnDataReceived(remoteName, block.size(), total, expected.Length);
    if (Abort) reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();

  // Without an HTTP answer the attribute is missing and toInt gives 0, which the messages below
  // tell apart from a real status.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status == 200 && !Abort && !tooLong && failure.isEmpty()) {
    // Bytes still waiting in the reply after the last readyRead need the same length check, hash
    // and write.
    const QByteArray rest = reply->readAll();
    total += rest.size();
    if (total > expected.Length) tooLong = true;
    else {
      hash.addData(rest);
      if (out.write(rest) != rest.size())
        failure = QStringLiteral("The download could not write to the local dest file %1").arg(localFile);
    }
  }
  const QNetworkReply::NetworkError error = reply->error();
  const QString errorText = reply->errorString();
  reply->deleteLater();
  const bool aborted = Abort;
  // Whatever is refused is never committed: the local file keeps what it held.
  const auto refuse = [&](auto exception) {
    out.cancelWriting();
    if (OnAfterDownload) OnAfterDownload(aborted);
    throw exception;
  };
  // Tested before the other outcomes because abort() also leaves an error and often a short count,
  // which would otherwise be reported as a damaged archive.
  if (aborted) {
    out.cancelWriting();
    if (OnAfterDownload) OnAfterDownload(true);
    return false;
  }
  // A failed write inside the loop also ends in abort(), so it is named before the length is
  // judged.
  if (!failure.isEmpty()) refuse(ENIL_WriteDestFile(failure));
  if (status == 404 || status == 410)
    refuse(ENIL_FileNotFound(QStringLiteral("Could not find the file %1 on the server").arg(remoteName)));
  if (status != 200)
    refuse(ENIL_ReadFile(status == 0 ? QStringLiteral("Could not read from file %1 on the server: %2")
                                           .arg(remoteName, errorText)
                                     : QStringLiteral("Could not read from file %1 on the server: the server "
                                                      "answered %2")
                                           .arg(remoteName)
                                           .arg(status)));
  // A network error counts even when the byte count fits. A transfer cut at 640 of 1000 bytes is
  // reported as 640 bytes, an overlong one as more than 1000, because its full size was not
  // counted.
  if (tooLong || total != expected.Length || (error != QNetworkReply::NoError && !tooLong))
    refuse(ENIL_BadArchive(QStringLiteral("The file %1 from the server has %2 bytes, not the %3 it should have")
                               .arg(remoteName)
                               .arg(tooLong ? QStringLiteral("more than %1").arg(expected.Length) : QString::number(total))
                               .arg(expected.Length)));
  if (hash.result().toHex() != expected.Sha256.toLower())
    refuse(ENIL_BadArchive(
        QStringLiteral("The file %1 from the server is not the one this installer ships with: its SHA-256 differs")
            .arg(remoteName)));
  if (!out.commit())
    refuse(ENIL_WriteDestFile(QStringLiteral("The download could not write to the local dest file %1").arg(localFile)));
  if (OnAfterDownload) OnAfterDownload(false);
  return true;
}
