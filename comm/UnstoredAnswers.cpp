#include "comm/UnstoredAnswers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>

#include "comm/CommBase.h"
#include "comm/HistoryUnit.h"
#include "comm/KeptZReplay.h"
#include "framework/PollExportSeam.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/SafeSave.h"

namespace {

constexpr int kMaxInstances = 999;

struct TInstance {
  int number = 0;
  int fd = -1;
};

// Per folder of work files: a test or a tool may move the places root.
std::map<QString, TInstance>& Instances() {
  static std::map<QString, TInstance> instances;
  return instances;
}

QString LockPath(const QString& folder, int number) {
  return QDir(folder).filePath(QStringLiteral("WORKFILE-%1.lock").arg(number));
}

// The lock of an instance taken exclusively, or -1 while a program holds it.
int TryLock(const QString& folder, int number) {
  const QByteArray path = QFile::encodeName(LockPath(folder, number));
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TLinkMomentHook g_momentHook = nullptr;

std::vector<TKeptAnswer>& KeptAnswers() {
  static std::vector<TKeptAnswer> kept;
  return kept;
}

// The instance a work file belongs to, or 0 for a name that is no work file.
int InstanceOf(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^.*WORKFILE\\d+(?:-(\\d+))?\\.ECR$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(name);
  if (!match.hasMatch()) return 0;
  return match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
}

// The instance whose work file a note belongs to: the work file's own, or
// for a kept answer ("<work file>-Z-<stamp>.ECR") that of the work file it
// came from; 0 for none.
int InstanceOfNoted(const QString& name) {
  const qsizetype kept = name.indexOf(QLatin1StringView("-Z-"));
  return InstanceOf(kept < 0 ? name : name.left(kept) + QStringLiteral(".ECR"));
}

void AddEventNote(const QString& eventId, const QString& text) {
  if (eventId.isEmpty()) return;
  try {
    std::unique_ptr<tHistoryEvent> event = LoadHistoryEvent(eventId);
    if (!event) return;
    event->AddNote(text);
    History().UpdateEvent(*event);
  } catch (const std::exception& e) {
    qWarning().noquote() << "The notes of event" << eventId << "were not stored:" << e.what();
  }
}

// The automatic export the read of a recovered answer asked for, run as the
// read would have run it, unless it ran before the program ended. What
// happened, to be added to the answer's message; Exported is set when it ran now.
QString ExportRecovered(const TKeptZNote& note, int32_t pollId, bool storedNow, bool* exported) {
  if (note.AutoExport < 0)
    return QStringLiteral(" Whether its read asked for an automatic export is not known: it was not exported.");
  if (note.AutoExport == 0 || (!storedNow && note.Exported)) return {};
  if (note.ExportFile.trimmed().isEmpty())
    return QStringLiteral(" Its read asked for an automatic export with no file name: it was not exported.");
  if (!PollExporterInstalled())
    return QStringLiteral(" It was not exported to %1 as its read asked: there is no export here.").arg(note.ExportFile);
  try {
    TPollExportRequest request;
    request.pollIds = {pollId};
    request.fileName = note.ExportFile;
    ExportPolls(request);
  } catch (const std::exception& e) {
    return QStringLiteral(" Its automatic export to %1 failed: %2").arg(note.ExportFile, QString::fromUtf8(e.what()));
  }
  *exported = true;
  return QStringLiteral(" It was exported to %1, as its read asked.").arg(note.ExportFile);
}

// Stores every kept answer not yet stored (the answers whose save failed in
// an earlier run, kept for their replay) that its note says whose it is, as
// its poll, once; one of a program still running stays its own. What cannot
// be stored now stays kept, listed with the others in Results.
void ReplayKeptAnswers(const std::function<bool(int)>& notRunning, std::vector<TRecoveredAnswer>& results) {
  QStringList before;
  for (const TRecoveredAnswer& answer : results) before << answer.KeptAs;
  for (const QString& file : KeptZFiles()) {
    if (before.contains(file)) continue;
    const int instance = InstanceOfNoted(QFileInfo(file).fileName());
    if (instance && !notRunning(instance)) continue;
    TRecoveredAnswer answer;
    answer.File = answer.KeptAs = file;
    TKeptZNote note;
    const bool noted = ReadKeptZNote(file, &note) && !note.MachineId.isEmpty();
    answer.MachineId = note.MachineId;
    answer.ReportName = note.ReportName;
    answer.EventId = note.EventId;
    if (noted) {
      const TKeptZReplay replay = ReplayKeptZ(note.MachineId, file);
      answer.PollId = replay.PollId;
      answer.Stored = replay.Stored;
      answer.StoredBefore = !replay.Stored && replay.PollId > 0;
      answer.Message = replay.Stored ? QStringLiteral("The answer of the read and reset of %1 of machine %2 kept in %3 "
                                                      "is stored now, as poll %4.")
                                           .arg(note.ReportName, note.MachineId, file)
                                           .arg(replay.PollId)
                                     : QStringLiteral("The answer of the read and reset of %1 of machine %2 kept in %3 "
                                                      "could not be stored now: %4")
                                           .arg(note.ReportName, note.MachineId, file, replay.Message);
    } else {
      answer.Message =
          QStringLiteral("The answer of a read and reset kept in %1 does not say whose it is; it waits for its replay.")
              .arg(file);
    }
    if (answer.Stored) answer.Message += ExportRecovered(note, answer.PollId, true, &answer.Exported);
    if (answer.Stored || answer.StoredBefore)
      qInfo().noquote() << answer.Message;
    else
      TellKeptAnswer(file, note.MachineId, answer.Message);
    AddEventNote(note.EventId, answer.Message);
    results.push_back(std::move(answer));
  }
}

}  // namespace

int WorkFileInstance() {
  const QString folder = Places::WorkFolder();
  TInstance& instance = Instances()[folder];
  if (instance.number) return instance.number;
  QDir().mkpath(folder);
  for (int n = 1; n <= kMaxInstances; ++n) {
    const int fd = TryLock(folder, n);
    if (fd < 0) continue;
    instance = {n, fd};
    return n;
  }
  // Every number held: the last one is shared rather than none used (a
  // marked answer is never written over, whoever reads next).
  instance.number = kMaxInstances;
  return instance.number;
}

QString InstanceWorkFileName(const QString& program, uint8_t sessionIndex) {
  const int instance = WorkFileInstance();
  return program + QStringLiteral("WORKFILE") + QString::number(sessionIndex) +
         (instance > 1 ? QStringLiteral("-%1").arg(instance) : QString()) + QStringLiteral(".ECR");
}

bool AnswerMarked(const QString& workPath) {
  return QFile::exists(KeptZNotePath(workPath));
}

QString KeepMarkedAnswer(const QString& workPath) {
  const QString kept = KeptZName(workPath);
  // The answer first, then its note: a kill between the two leaves a note
  // without its file (dropped at the next start) and the answer kept for a
  // replay that asks for the report.
  if (kept.isEmpty() || !QFile::rename(workPath, kept)) return {};
  QFile::rename(KeptZNotePath(workPath), KeptZNotePath(kept));
  return kept;
}

std::vector<TRecoveredAnswer> RecoverUnstoredAnswers() {
  std::vector<TRecoveredAnswer> results;
  const QString folder = Places::WorkFolder();
  if (!QFileInfo(folder).isDir()) return results;
  const int own = WorkFileInstance();
  std::map<int, int> ended;  // instance -> its lock, held while its answers are stored
  // Whether the instance is this program's own or one no running program holds.
  auto notRunning = [&](int instance) {
    if (instance == own) return true;
    auto found = ended.find(instance);
    if (found == ended.end()) found = ended.emplace(instance, TryLock(folder, instance)).first;
    return found->second >= 0;
  };
  // A program killed while it wrote the note of an answer left the note's
  // temporary file beside it: nobody else writes that note any more.
  const QStringList temporaries =
      QDir(folder).entryList({QStringLiteral("*.ECR.ini.~*")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : temporaries) {
    const QString note = name.left(name.lastIndexOf(QLatin1StringView(".~")));
    const int instance = InstanceOfNoted(note.chopped(4));
    if (instance && notRunning(instance)) RemoveLeftoverTemporaries(QDir(folder).filePath(note));
  }
  QFileInfoList marks = QDir(folder).entryInfoList({QStringLiteral("*WORKFILE*.ECR.ini")}, QDir::Files, QDir::Time);
  std::reverse(marks.begin(), marks.end());
  for (const QFileInfo& mark : marks) {
    const QString work = mark.filePath().chopped(4);
    const int instance = InstanceOf(QFileInfo(work).fileName());
    if (!instance || QFileInfo(work).fileName().contains(QLatin1StringView("-Z-"))) continue;
    // A running program's own: it stores or keeps them itself.
    if (!notRunning(instance)) continue;
    if (!QFile::exists(work)) {
      QFile::remove(mark.filePath());
      continue;
    }
    TRecoveredAnswer answer;
    answer.File = work;
    TKeptZNote note;
    ReadKeptZNote(work, &note);
    answer.MachineId = note.MachineId;
    answer.ReportName = note.ReportName;
    answer.EventId = note.EventId;
    const TKeptZReplay replay = ReplayKeptZ(note.MachineId, work, {}, true);
    answer.PollId = replay.PollId;
    answer.Stored = replay.Stored;
    answer.StoredBefore = !replay.Stored && replay.PollId > 0;
    QString text;
    if (answer.Stored) {
      text = QStringLiteral(
                 "The answer of the read and reset of %1 of machine %2, left unstored when the program "
                 "ended, was recovered from %3 and stored as poll %4 (its reset not confirmed).")
                 .arg(note.ReportName, note.MachineId, QFileInfo(work).fileName())
                 .arg(answer.PollId);
    } else if (answer.StoredBefore) {
      text = QStringLiteral(
                 "The answer of the read and reset of %1 of machine %2, left marked as unstored when the "
                 "program ended, is stored already, as poll %3.")
                 .arg(note.ReportName, note.MachineId)
                 .arg(answer.PollId);
    }
    if (answer.Stored || answer.StoredBefore) {
      text += ExportRecovered(note, answer.PollId, answer.Stored, &answer.Exported);
      QFile::remove(mark.filePath());
      QFile::remove(work);
      qInfo().noquote() << text;
    } else {
      answer.KeptAs = KeepMarkedAnswer(work);
      text = QStringLiteral(
                 "The answer of the read and reset of %1 of machine %2, left unstored when the program "
                 "ended, could not be stored: %3 It is kept in %4.")
                 .arg(note.ReportName, note.MachineId, replay.Message, answer.KeptAs.isEmpty() ? work : answer.KeptAs);
      TellKeptAnswer(answer.KeptAs.isEmpty() ? work : answer.KeptAs, note.MachineId, text);
    }
    answer.Message = text;
    AddEventNote(note.EventId, text);
    results.push_back(std::move(answer));
  }
  ReplayKeptAnswers(notRunning, results);
  for (const auto& [instance, fd] : ended)
    if (fd >= 0) ::close(fd);
  QStringList kept;
  for (const TRecoveredAnswer& answer : results)
    if (!answer.Stored && !answer.StoredBefore) kept << (answer.KeptAs.isEmpty() ? answer.File : answer.KeptAs);
  if (!kept.isEmpty())
    CurrentMessages().Warning(QStringLiteral("These answers of reads and resets that an earlier run did not store "
                                             "could not be stored now; they are kept for Data > Replay Kept "
                                             "Report...: ") +
                              kept.join(QStringLiteral(", ")));
  return results;
}

void SetLinkMomentHook(TLinkMomentHook hook) {
  g_momentHook = hook;
}

void LinkMoment(const char* moment) {
  if (g_momentHook) g_momentHook(moment);
}

bool AppendTextLogLine(const QString& text) {
  // Appended, not rewritten: a line needs far less room than a new copy of
  // the log, and the lines of the session so far stay as they are.
  QFile log(Places::CommErrorFile());
  QDir().mkpath(QFileInfo(log).absolutePath());
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QByteArray line = (CommLogTime() + QLatin1Char(' ') + text).toLocal8Bit() + "\r\n";
  const bool written = log.write(line) == line.size() && log.flush() && ::fsync(log.handle()) == 0;
  log.close();
  return written;
}

void TellKeptAnswer(const QString& file, const QString& machineId, const QString& text) {
  KeptAnswers().push_back({file, machineId, text});
  AppendTextLogLine(text);
}

const std::vector<TKeptAnswer>& AnswersKeptThisRun() {
  return KeptAnswers();
}

QStringList TakeUntoldKeptAnswers(const QString& machineId) {
  QStringList texts;
  for (TKeptAnswer& kept : KeptAnswers()) {
    if (kept.Told || kept.MachineId != machineId) continue;
    kept.Told = true;
    texts << kept.Text;
  }
  return texts;
}

void ForgetAnswersKept() {
  KeptAnswers().clear();
}

