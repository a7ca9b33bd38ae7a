/*
 * Checks that a download is accepted only with status 200 and the exact length and SHA-256
 * expected, and that a refused one leaves the local folder as it was. The tests share one block of
 * noise as the archive; LocationOn points a location at a loopback server that is already
 * listening, and Download is given the length and digest to hold the answer against. The remaining
 * tests cover where those expected values come from, the manifest, and how the URL is put
 * together.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "ArchiveTestSupport.h"
#include "LoopbackServer.h"
#include "installer/NetInstallLocation.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

// Has to be defined before kRefusals, which is built from it while the program's globals are
// initialised in order.
const QByteArray kArchive = Noise(20000, 3);

QByteArray HexSha256(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Takes a constructed server, since the port is known only once it listens.
TNetInstallLocation LocationOn(const TLoopbackServer& server) {
  TNetInstallLocation location;
  location.LoginInformation.Hostname = QStringLiteral("127.0.0.1");
  location.LoginInformation.Port = server.Port();
  location.LoginInformation.Directory = QStringLiteral("pub\\setup");
  location.LoginInformation.Secure = false;  // the loopback server speaks plain HTTP
  return location;
}

TEST(NetInstallLocation, TakesAnArchiveWithStatus200AndItsLengthAndSha256) {
  TLoopbackServer server;
  server.Answers["/pub/setup/files.1"] = TLoopbackServer::Answer("200 OK", kArchive);
  TestTempDir dir;
  TNetInstallLocation location = LocationOn(server);
  qint64 received = 0;
  // Each call overwrites the last, so the value compared below is the one from the final report.
  location.OnDataReceived = [&](const QString&, qint64, qint64 total, qint64) { received = total; };
  EXPECT_TRUE(location.Download("files.1", dir.file("files.1"), {kArchive.size(), HexSha256(kArchive)}));
  EXPECT_EQ(ReadFile(dir.file("files.1")), kArchive);
  EXPECT_EQ(received, kArchive.size());
  EXPECT_EQ(server.Asked, QStringList({"/pub/setup/files.1"}));
}

// Each answer is refused, and the local file keeps what it held before.
struct TRefusal {
  const char* what;
  QByteArray answer;
};
// The 500 and 206 rows carry the right bytes, so the status alone must refuse them. The rows with
// status 200 fail on length, except the one with a byte replaced at index 100, which keeps all
// 20000 bytes and can fail only on the digest.
const TRefusal kRefusals[] = {
    {"not found", TLoopbackServer::Answer("404 Not Found", "<html>missing</html>")},
    {"a 404 page past the 30th character with status 200 is still judged by its bytes",
     TLoopbackServer::Answer("200 OK", QByteArray(40, ' ') + "404")},
    {"server error with the archive's bytes", TLoopbackServer::Answer("500 Internal Server Error", kArchive)},
    {"partial content with the archive's bytes", TLoopbackServer::Answer("206 Partial Content", kArchive)},
    {"one byte short", TLoopbackServer::Answer("200 OK", kArchive.left(kArchive.size() - 1))},
    {"one byte more", TLoopbackServer::Answer("200 OK", kArchive + 'x')},
    {"same length, one byte changed", TLoopbackServer::Answer("200 OK", QByteArray(kArchive).replace(100, 1, "\x01"))},
    {"empty", TLoopbackServer::Answer("200 OK", {})},
};

TEST(NetInstallLocation, RefusesAnyOtherStatusLengthOrDigestAndKeepsNothing) {
  for (const auto& c : kRefusals) {
    TLoopbackServer server;
    server.Answers["/pub/setup/files.1"] = c.answer;
    TestTempDir dir;
    // An older file under the target name shows whether a refused download overwrites or deletes
    // it.
    WriteFile(dir.file("files.1"), "what was here");
    TNetInstallLocation location = LocationOn(server);
    EXPECT_THROW(location.Download("files.1", dir.file("files.1"), {kArchive.size(), HexSha256(kArchive)}), ENIL)
        << c.what;
    EXPECT_EQ(ReadFile(dir.file("files.1")), "what was here") << c.what;
    // The listing would also reveal a partial file left under another name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"files.1"})) << c.what;
  }
}

TEST(NetInstallLocation, ReadsTheShippedManifestAndRefusesAnArchiveItDoesNotName) {
  const QByteArray sha = HexSha256(kArchive);
  // The second line break makes an empty line, which Parse has to skip.
  const TNetManifest manifest = TNetManifest::Parse(sha + " 20000 files.1\n\n");
  EXPECT_EQ(manifest.Of("files.1").Length, 20000);
  EXPECT_EQ(manifest.Of("files.1").Sha256, sha);
  EXPECT_THROW(manifest.Of("files.2"), ENIL_BadArchive);
  // In turn: a digest that is too short, a negative length, a missing name, and a digest of 64
  // characters whose last is not a hex digit.
  for (const QByteArray& damaged : {QByteArray("abc 20000 files.1"), sha + " -1 files.1", sha + " 20000",
                                    sha.left(63) + "g 1 files.1"})
    EXPECT_THROW(TNetManifest::Parse(damaged), ENIL_BadArchive) << damaged.constData();
}

TEST(NetInstallLocation, AsksForHttpsUnlessToldAndBuildsTheServerPath) {
  TNetInstallLocation location;
  location.LoginInformation.Hostname = QStringLiteral("updates.example");
  // Secure is left at its default here, and the empty folder must not produce a double slash.
  EXPECT_EQ(location.UrlOf("files.1").toString(), "https://updates.example/files.1");
  location.LoginInformation.Directory = QStringLiteral("pub\\setup");
  location.LoginInformation.Secure = false;
  // The backslash in the folder turns into a slash in the URL.
  EXPECT_EQ(location.UrlOf("files.1").toString(), "http://updates.example/pub/setup/files.1");
  // A host name made of spaces counts as blank, whereas a user name alone is enough in the next
  // check.
  EXPECT_FALSE(LoginIsFilledIn({.Anonymous = true, .Hostname = "  "}));
  EXPECT_TRUE(LoginIsFilledIn({.Anonymous = false, .Username = "shop"}));
}

}  // namespace
