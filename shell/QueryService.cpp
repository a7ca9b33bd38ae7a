#include "shell/QueryService.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "framework/AllPolls.h"
#include "framework/EcrFnct.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/SafeSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"

Q_LOGGING_CATEGORY(lcQuery, "tillward.query")

namespace {

constexpr char16_t kTab = u'\t';

// Cuts Rest at its first TAB: the part before it is returned, Rest keeps
// what follows (nothing when there is no TAB).
QString CutField(QString& rest) {
  const qsizetype at = rest.indexOf(kTab);
  if (at < 0) return std::exchange(rest, QString());
  QString field = rest.left(at);
  rest = rest.mid(at + 1);
  return field;
}

// The platform's date-and-time text: the time only when it is not midnight.
QString DateTimeToStr(const QDateTime& stamp) {
  QString text = stamp.date().toString(QStringLiteral("M/d/yyyy"));
  if (stamp.time() != QTime(0, 0)) text += u' ' + stamp.time().toString(QStringLiteral("h:mm:ss AP"));
  return text;
}

QString ErrnoText() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void Refuse(const QString& fileName, const QString& why) {
  throw EQueryAnswerFileError(QStringLiteral("The answer file \"%1\" %2.").arg(fileName, why));
}

// The checks every answer file passes before anything is written to it.
void CheckAnswerFile(const QString& fileName) {
  if (fileName.isEmpty()) throw EQueryAnswerFileError(QStringLiteral("The request names no answer file."));
  if (!QDir::isAbsolutePath(fileName)) Refuse(fileName, QStringLiteral("is not named by its full path"));
  const QByteArray path = QFile::encodeName(fileName);
  const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
  struct stat info {};
  if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
    Refuse(fileName, QStringLiteral("lies in a folder that does not exist"));
  if (::access(folder.constData(), W_OK | X_OK) != 0)
    Refuse(fileName, QStringLiteral("lies in a folder this user may not write"));
  if (::lstat(path.constData(), &info) != 0) {
    if (errno == ENOENT) return;
    Refuse(fileName, QStringLiteral("cannot be looked at: ") + ErrnoText());
  }
  if (S_ISLNK(info.st_mode)) Refuse(fileName, QStringLiteral("is a symbolic link; it is not followed"));
  if (!S_ISREG(info.st_mode)) Refuse(fileName, QStringLiteral("is not a plain file"));
  if (info.st_nlink > 1) Refuse(fileName, QStringLiteral("has further names (hard links); it is not written"));
  if (info.st_uid != ::geteuid()) Refuse(fileName, QStringLiteral("belongs to another user"));
}

// The report class that holds a kind of data of the model (only the class
// name of the field map counts); empty for a kind outside 0 to 3.
QString ReportClass(const tEcr& model, int kind, bool useRcc2a) {
  const bool rcc2a = useRcc2a && model.RomName() == QLatin1StringView("RCC2A");
  switch (kind) {
    case 0: {
      TEcrPLURptFields f;
      rcc2a ? model.GetPLURpt2AFields(f) : model.GetPLURptFields(f);
      return f.rptClass;
    }
    case 1: {
      TEcrFnclRptFields f;
      model.GetFnclRptFields(f);
      return f.rptClass;
    }
    case 2: {
      TEcrGroupRptFields f;
      rcc2a ? model.GetGroupRpt2AFields(f) : model.GetGroupRptFields(f);
      return f.rptClass;
    }
    case 3: {
      TEcrEmplRptFields f;
      model.GetEmplRptFields(f);
      return f.rptClass;
    }
    default:
      return QString();
  }
}

QStringList MachineList() {
  QStringList ids;
  GetMachineIdList(ids);
  QStringList lines;
  for (const QString& id : ids) {
    std::unique_ptr<tMachine> machine = GetMachine(id);
    const tEcr* model = machine ? machine->GetEcr() : nullptr;
    if (!model) {
      lines << id;
      continue;
    }
    lines << id + kTab + model->MfgName() + kTab + model->ModelName() + kTab + model->RomName();
  }
  return lines;
}

QStringList PollList(const QString& machineId, const tEcr& model, int kind) {
  const QString rptClass = ReportClass(model, kind, true);
  TDatabase& db = EcrDatabase(GetAliasName());
  const QString table = db.FindTable(QString::fromLatin1(kAllPollsTable));
  QStringList lines;
  if (table.isEmpty()) return {QStringLiteral("0")};
  TQuery query(db, QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = :RptClass AND %7 = :MachineId ORDER BY %1")
                       .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(QStringLiteral("Poll Date")),
                            DbSql::Quote(QStringLiteral("Poll Type")), DbSql::Quote(QStringLiteral("Polled Area")),
                            DbSql::Quote(table), DbSql::Quote(QStringLiteral("EcrRptClass")),
                            DbSql::Quote(QStringLiteral("Machine Id"))));
  query.BindValue(QStringLiteral("RptClass"), rptClass);
  query.BindValue(QStringLiteral("MachineId"), machineId);
  query.Open();
  lines << QString::number(query.RecordCount());
  for (query.First(); !query.Eof(); query.Next()) {
    lines << QString::number(query.Fields(0).AsInteger()) << DateTimeToStr(query.Fields(1).AsDateTime())
          << query.Fields(2).AsString() << query.Fields(3).AsString();
  }
  query.Close();
  return lines;
}

QStringList PollData(const tEcr& model, const QString& argument) {
  QString rest = argument;
  const QString first = CutField(rest);
  // Without a TAB the whole argument is the kind, and the poll id is empty.
  const bool tab = argument.contains(kTab);
  const QString idText = tab ? first : QString();
  const int kind = TQBServer::StrToInt(tab ? rest : first);
  const int32_t pollId = TQBServer::StrToInt(idText);
  const bool rcc2a = model.RomName() == QLatin1StringView("RCC2A");
  QStringList list;
  switch (kind) {
    case 0:
      rcc2a ? model.GetPLU2APoll(list, pollId) : model.GetPLUPoll(list, pollId);
      break;
    case 1:
      model.GetFnclPoll(list, pollId);
      break;
    case 2:
      rcc2a ? model.GetGroup2APoll(list, pollId) : model.GetGroupPoll(list, pollId);
      break;
    case 3:
      model.GetTKPoll(list, pollId);
      break;
    default:
      break;
  }
  return list;
}

}  // namespace

TQueryRequest TQueryRequest::Parse(const QString& text) {
  QString rest = text.section(QLatin1Char('\n'), 0, 0);
  if (rest.endsWith(u'\r')) rest.chop(1);
  TQueryRequest request;
  request.Command = CutField(rest);
  request.MachineId = CutField(rest);
  request.OutputFile = CutField(rest);
  request.Argument = rest;
  return request;
}

QString TQueryRequest::Line() const {
  return Command + kTab + MachineId + kTab + OutputFile + kTab + Argument;
}

int TQBServer::StrToInt(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  // toInt takes blanks around the digits and stops at a NUL byte, and
  // StrToInt does neither.
  if (!ok || text.trimmed() != text || text.contains(QChar(u'\0')))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

void TQBServer::WriteEmpty(const QString& fileName) {
  CheckAnswerFile(fileName);
  const QByteArray path = QFile::encodeName(fileName);
  // Opened without following a link and without blocking on a pipe; the
  // file is looked at again through the open handle before it is cut, so a
  // file swapped in after the checks is not written either.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) Refuse(fileName, QStringLiteral("cannot be written: ") + ErrnoText());
  struct stat info {};
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                     info.st_uid == ::geteuid();
  const bool cut = plain && ::ftruncate(fd, 0) == 0;
  const QString why = ErrnoText();
  ::close(fd);
  if (!plain) Refuse(fileName, QStringLiteral("is not a plain file of this user"));
  if (!cut) Refuse(fileName, QStringLiteral("cannot be emptied: ") + why);
}

void TQBServer::WriteAnswer(const QString& fileName, const QStringList& lines) {
  CheckAnswerFile(fileName);
  QByteArray data;
  for (const QString& line : lines) data += line.toLocal8Bit() + "\r\n";
  // The answer replaces the empty file whole, by a rename, which never
  // follows a link put there meanwhile.
  SafeSave(fileName, data);
}

QStringList TQBServer::Answer(const TQueryRequest& request) {
  static const QStringList kCommands = {"MachineList", "PLUList",  "PLU2AList", "UPCList", "GroupList",
                                        "Group2AList", "FnclList", "EmplList",  "Available", "PollList",
                                        "Poll",        "PLUPrg",   "UPCPrg"};
  // Letter case counts: "machinelist" is no command.
  if (!kCommands.contains(request.Command))
    throw EQueryRequestError(QStringLiteral("Unknown command \"%1\"").arg(request.Command));
  if (request.Command == QLatin1StringView("MachineList")) return MachineList();

  std::unique_ptr<tMachine> machine = GetMachine(request.MachineId);
  const tEcr* model = machine ? machine->GetEcr() : nullptr;
  if (!model) {
    // Nobody may be there to click a box: the client is waiting.
    qCWarning(lcQuery).noquote() << "Machine not found:" << request.MachineId << "(" << request.Command << ")";
    throw EQueryRequestError(QStringLiteral("Machine not found: \"%1\"").arg(request.MachineId));
  }
  QStringList list;
  const QString& c = request.Command;
  if (c == QLatin1StringView("PLUList")) model->GetPLUList(list);
  else if (c == QLatin1StringView("PLU2AList")) model->GetPLU2AList(list);
  else if (c == QLatin1StringView("UPCList")) model->GetUPCList(list);
  else if (c == QLatin1StringView("GroupList")) model->GetGroupList(list);
  else if (c == QLatin1StringView("Group2AList")) model->GetGroup2AList(list);
  else if (c == QLatin1StringView("FnclList")) model->GetFnclList(list);
  else if (c == QLatin1StringView("EmplList")) model->GetEmplList(list);
  else if (c == QLatin1StringView("Available")) list << ReportClass(*model, StrToInt(request.Argument), false);
  else if (c == QLatin1StringView("PollList")) list = PollList(request.MachineId, *model, StrToInt(request.Argument));
  else if (c == QLatin1StringView("Poll")) list = PollData(*model, request.Argument);
  else if (c == QLatin1StringView("PLUPrg")) model->GetPLUPrgInfo(list);
  else if (c == QLatin1StringView("UPCPrg")) model->GetUPCPrgInfo(list);
  return list;
}

void TQBServer::Execute(const QString& requestText) {
  Execute(TQueryRequest::Parse(requestText));
}

void TQBServer::Execute(const TQueryRequest& request) {
  WriteEmpty(request.OutputFile);
  const QStringList lines = Answer(request);
  WriteAnswer(request.OutputFile, lines);
}
