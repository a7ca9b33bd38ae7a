/*
 * Parses the installer's command line, packs and reads the self-extracting program, looks after
 * the loader's temporary folder and finishes what a stopped run left open. MakeSelfExtracting
 * appends the parts to the program and closes it with a fixed-size trailer, from which
 * ReadSelfExtractTrailer finds the parts again. For the folder, Make comes first, NoteWritten adds
 * names to the marker file, and CleanUp deletes by that list. The program file and the marker file
 * hold the state between these calls.
 */
#include "installer/Install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <limits>

#include "installer/InstallScript.h"
#include "platform/SafeSave.h"

namespace {

const char kSelfExtractingMarker[] = "SELFEXTRACTING";

QString InvalidParameter(const QString& argument) {
  return QStringLiteral(
             "Invalid parameter <%1>. Valid command line parameters are: -b (Build), -d (Debug), -f (Transfer to "
             "floppies), -e (Called by self-extractor), -r (After reboot)")
      .arg(argument);
}

QString TrailerUnreadable(const QString& fileName) {
  return QStringLiteral(
             "Could not read the extraction info from the archive file %1 when trying to find the correct offset into "
             "the self extracting file")
      .arg(fileName);
}

// Appends the whole of Part to Target; the first and last position it took.
std::pair<qint32, qint32> AppendWhole(QFile& target, const QString& part, const QString& setupExe) {
  QFile in(part);
  const QString failed =
      QStringLiteral("Cannot create the self-extracting exe because %1 could not be loaded onto %2").arg(part, setupExe);
  if (!in.open(QIODevice::ReadOnly)) throw IEInstall(failed);
  // Positions are inclusive: a part of 500 bytes written at 1000 gives 1000 and 1499.
  const qint64 start = target.pos();
  const QByteArray bytes = in.readAll();
  if (bytes.size() != in.size() || target.write(bytes) != bytes.size()) throw IEInstall(failed);
  // The trailer stores 32-bit positions, so a program that grows past that range must fail before
  // the casts cut the numbers.
  if (target.pos() > std::numeric_limits<qint32>::max()) throw IEInstall(failed);
  return {static_cast<qint32>(start), static_cast<qint32>(target.pos() - 1)};
}

// These names are joined to the folder and deleted, so a slash or a dot name that would lead out
// of it is refused, as is the marker, which CleanUp removes itself after the files.
bool PlainName(const QString& name) {
  return !name.isEmpty() && name != u'.' && name != QLatin1StringView("..") && !name.contains(u'/') &&
         name != QLatin1StringView(TLoaderFolder::kMarker);
}

}  // namespace

// --- the command line -------------------------------------------------------

int TInstallSwitches::IndexOf(QChar letter) {
  // strchr also matches the terminating zero, which a letter outside Latin-1 turns into; the *at
  // test rejects that. 'F' is lowered to 'f' and gives 1.
  const char* at = std::strchr(kLetters, letter.toLower().toLatin1());
  return letter.isNull() || !at || *at == 0 ? -1 : static_cast<int>(at - kLetters);
}

TInstallSwitches TInstallSwitches::Parse(const QStringList& arguments) {
  TInstallSwitches switches;
  for (const QString& argument : arguments) {
    const int index = argument.size() >= 2 && argument[0] == u'-' ? IndexOf(argument[1]) : -1;
    if (index < 0) throw IEInstall(InvalidParameter(argument));
    // The argument -sC:\My Build fills slot 5 with the text C:\My Build. A switch given twice
    // keeps the last text.
    switches.m_found[index] = true;
    switches.m_texts[index] = argument.mid(2);
  }
  return switches;
}

bool TInstallSwitches::Has(char letter) const {
  const int index = IndexOf(QChar::fromLatin1(letter));
  return index >= 0 && m_found[index];
}

QString TInstallSwitches::Text(char letter) const {
  const int index = IndexOf(QChar::fromLatin1(letter));
  return index >= 0 ? m_texts[index] : QString();
}

void TInstallSwitches::CheckDebugSource() const {
  if (Has('d') && (!Has('s') || Text('s').trimmed().isEmpty()))
    throw IEInstall(
        QStringLiteral("You forgot to pass in the build directory. In Run | Parameters, follow this format: -d "
                       "\"-sC:\\My Build\""));
}

// --- the self-extracting trailer ---------------------------------------------

QByteArray TSelfExtractTrailer::Bytes() const {
  QByteArray bytes(kSize, '\0');
  // Byte 0 holds the marker's length, 14, and bytes 1 to 14 its letters; the four positions follow
  // at 16, 20, 24 and 28. The rest stays zero from the fill.
  bytes[0] = static_cast<char>(sizeof kSelfExtractingMarker - 1);
  std::memcpy(bytes.data() + 1, kSelfExtractingMarker, sizeof kSelfExtractingMarker - 1);
  const qint32 values[] = {Setup1Start, Setup1End, Files1Start, Files1End};
  for (int i = 0; i < 4; ++i) qToLittleEndian(values[i], bytes.data() + 16 + 4 * i);
  return bytes;
}

TSelfExtractTrailer ReadSelfExtractTrailer(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() < TSelfExtractTrailer::kSize)
    throw IEInstall(TrailerUnreadable(fileName));
  const qint64 size = file.size();
  file.seek(size - TSelfExtractTrailer::kSize);
  const QByteArray bytes = file.read(TSelfExtractTrailer::kSize);
  if (bytes.size() != TSelfExtractTrailer::kSize) throw IEInstall(TrailerUnreadable(fileName));
  TSelfExtractTrailer trailer;
  trailer.Setup1Start = qFromLittleEndian<qint32>(bytes.constData() + 16);
  trailer.Setup1End = qFromLittleEndian<qint32>(bytes.constData() + 20);
  trailer.Files1Start = qFromLittleEndian<qint32>(bytes.constData() + 24);
  trailer.Files1End = qFromLittleEndian<qint32>(bytes.constData() + 28);
  // A file that is not ours, or a trailer whose ranges leave the file, would
  // send the unpacking to bytes that are no archive.
  const qint64 limit = size - TSelfExtractTrailer::kSize;
  // The end is inclusive, so it must be below the limit: in a file of 1756 bytes the trailer
  // starts at 1700, and 1699 is the last position a part may reach.
  const auto inside = [limit](qint32 start, qint32 end) { return 0 <= start && start <= end && end < limit; };
  const bool marked = bytes.left(15) == trailer.Bytes().left(15);
  if (!marked || !inside(trailer.Setup1Start, trailer.Setup1End) ||
      (trailer.HasFiles() && !inside(trailer.Files1Start, trailer.Files1End)))
    throw IEInstall(QStringLiteral("%1 is not a self-extracting installer, or it is damaged").arg(fileName));
  return trailer;
}

TSelfExtractTrailer MakeSelfExtracting(const QString& setupExe, const QString& setup1, const QString& files1) {
  QFile target(setupExe);
  if (!target.open(QIODevice::ReadWrite) || !target.seek(target.size()))
    throw IEInstall(QStringLiteral("Cannot create the self-extracting exe because %1 could not be loaded onto %2")
                        .arg(setup1, setupExe));
  TSelfExtractTrailer trailer;
  std::tie(trailer.Setup1Start, trailer.Setup1End) = AppendWhole(target, setup1, setupExe);
  // With a program of 1000 bytes, a setup1 of 500 and a files1 of 200, the ranges are 1000 to 1499
  // and 1500 to 1699. Without files1 both positions stay 0, which HasFiles reads as none.
  if (QFileInfo::exists(files1)) std::tie(trailer.Files1Start, trailer.Files1End) = AppendWhole(target, files1, setupExe);
  // The trailer goes last because the reader looks for it in the final 56 bytes. The flush brings
  // out buffered write errors while they can still be reported.
  if (target.write(trailer.Bytes()) != TSelfExtractTrailer::kSize || !target.flush())
    throw IEInstall(QStringLiteral("Cannot create the self-extracting exe because %1 could not be loaded onto %2")
                        .arg(setup1, setupExe));
  return trailer;
}

// --- the loader's folder ------------------------------------------------------

QString TLoaderFolder::Make() {
  QTemporaryDir made(QDir::tempPath() + QStringLiteral("/tillsetup-XXXXXX"));
  if (!made.isValid()) throw IEInstall(QStringLiteral("Cannot make a temporary folder for the installer"));
  // Otherwise the destructor would delete the folder on return.
  made.setAutoRemove(false);
  SafeSave(made.path() + u'/' + QLatin1StringView(kMarker), QByteArray());
  return made.path();
}

void TLoaderFolder::NoteWritten(const QString& folder, const QString& name) {
  if (!PlainName(name)) throw IEInstall(QStringLiteral("The loader cannot note the file %1").arg(name));
  const QString marker = folder + u'/' + QLatin1StringView(kMarker);
  QFile file(marker);
  QByteArray names = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  file.close();
  names += name.toUtf8() + '\n';
  SafeSave(marker, names);
}

bool TLoaderFolder::IsLoaderFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir() || info.isSymLink()) return false;
  // Both sides are made canonical, so a temporary path that runs through a symbolic link still
  // compares equal. Only a direct child passes: with /tmp as the temporary folder, /tmp/a/b has
  // the parent /tmp/a and is refused.
  const QString parent = QFileInfo(info.canonicalFilePath()).absolutePath();
  return parent == QFileInfo(QDir::tempPath()).canonicalFilePath() &&
         QFileInfo(folder + u'/' + QLatin1StringView(kMarker)).isFile();
}

bool TLoaderFolder::CleanUp(const QString& folder) {
  if (!IsLoaderFolder(folder)) return false;
  const QString marker = folder + u'/' + QLatin1StringView(kMarker);
  QFile file(marker);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QStringList names = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  file.close();
  for (const QString& name : names)
    if (PlainName(name)) QFile::remove(folder + u'/' + name);
  // The marker goes after the files: until then a clean-up that was cut short can be run again.
  QFile::remove(marker);
  QDir().rmdir(folder);  // only when empty: a file someone else put there keeps it
  return true;
}

void ResumeUnfinished(TInstallScript& script, const QStringList& unfinished) {
  for (const QString& line : unfinished) {
    const QString name = line.section(u';', 0, 0);
    bool ok = false;
    // An entry without a number, such as one with no semicolon, leaves ok false and stops the
    // work; the entries before it have already been carried out.
    const int action = line.section(u';', 1, 1).toInt(&ok);
    if (!ok) throw IEInstall(QStringLiteral("There is an invalid entry for the unfinished install list %1").arg(line));
    if (action == 0) {
      // The list may change while an object completes itself.
      const QList<TInstallContainer*> live = script.Containers();
      // The copy may hold objects that an earlier completion removed, so the pointer is looked up
      // in the current list before it is used.
      for (TInstallContainer* object : live)
        if (script.Containers().contains(object) && object->Name().compare(name, Qt::CaseInsensitive) == 0)
          object->ResumeAfterReboot();
    } else if (action == 1) {
      QFile::remove(name);
    }
  }
}
