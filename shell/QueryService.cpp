/*
 * Answers a request of TAB-separated fields by writing lines of text to the file the request
 * names. Execute parses and checks the request, then empties the answer file before it works out
 * the lines, so a request that fails later leaves an empty file and not an old answer; the
 * finished lines replace it at the end. Both writes go through TAnswerFolder, which refuses places
 * that belong to the suite and keeps the folder open from its checks to the save. Failures leave
 * as exceptions, which the caller turns into its reply.
 */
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
#include "platform/Places.h"
#include "platform/SafeSave.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"

// Defined here and declared in shell/QueryServer.cpp, so both log under one category.
Q_LOGGING_CATEGORY(lcQuery, "tillward.query")

namespace {

constexpr char16_t kTab = u'\t';

// Cuts Rest at its first TAB: the part before it is returned, Rest keeps
// what follows (nothing when there is no TAB).
QString CutField(QString& rest) {
  const qsizetype at = rest.indexOf(kTab);
  // The last field has no TAB behind it: it is returned whole and Rest becomes empty, so a further
  // call returns an empty field.
  if (at < 0) return std::exchange(rest, QString());
  QString field = rest.left(at);
  rest = rest.mid(at + 1);
  return field;
}

// The platform's date-and-time text: the time only when it is not midnight.
QString DateTimeToStr(const QDateTime& stamp) {
  QString text = stamp.date().toString(QStringLiteral("M/d/yyyy"));
  // 2:05:09 in the afternoon of March 7, 2024 gives "3/7/2024 2:05:09 PM"; midnight of that day
  // gives just "3/7/2024".
  if (stamp.time() != QTime(0, 0)) text += u' ' + stamp.time().toString(QStringLiteral("h:mm:ss AP"));
  return text;
}

// Call this directly after the failed system call, before another one can overwrite errno.
QString ErrnoText() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void Refuse(const QString& fileName, const QString& why) {
  throw EQueryAnswerFileError(QStringLiteral("The answer file \"%1\" %2.").arg(fileName, why));
}

// A folder or a file of the suite's own, by its identity on disk, so that no
// other path to it (a link, a mount) passes for another place.
struct TSuitePlace {
  dev_t device = 0;
  // Stays 0 for a file that does not exist yet; CheckNotTheSuites then skips the comparison by
  // identity.
  ino_t inode = 0;
  QString why;
  // For a file: its name in the folder above, which it may not have yet.
  QString fileName;
  dev_t folderDevice = 0;
  ino_t folderInode = 0;
};

bool Identify(const QString& path, dev_t& device, ino_t& inode) {
  struct stat info {};
  // stat follows links, so a place that is reached through a link is known by its target. On
  // failure the two results stay as they were.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
  device = info.st_dev;
  inode = info.st_ino;
  return true;
}

void AddFolder(QList<TSuitePlace>& places, const QString& folder, const QString& why) {
  TSuitePlace place;
  // A folder that is not there has no identity to compare and is left out; no existing folder can
  // lie in it.
  if (!Identify(folder, place.device, place.inode)) return;
  place.why = why.arg(QDir::toNativeSeparators(folder));
  places << place;
}

void AddFile(QList<TSuitePlace>& places, const QString& file, const QString& why) {
  if (file.isEmpty()) return;
  TSuitePlace place;
  if (!Identify(QFileInfo(file).absolutePath(), place.folderDevice, place.folderInode)) return;
  place.fileName = QFileInfo(file).fileName();
  // The result is ignored on purpose: a settings file not yet made keeps inode 0 and is still
  // guarded by its folder and name.
  Identify(file, place.device, place.inode);
  place.why = why;
  places << place;
}

// Where no answer may go, the most telling first: the data folders, the
// folders of the open databases (their files and logs), the settings, and
// everything under the suite's root folder.
QList<TSuitePlace> SuitePlaces() {
  QList<TSuitePlace> places;
  QStringList dataFolders;
  // Unreadable aliases are only logged, so the places gathered below are guarded all the same.
  try {
    if (!AliasFileName().isEmpty()) {
      const TDbAliases aliases(AliasFileName());
      for (const QString& alias : aliases.Names()) dataFolders << aliases.Path(alias);
    }
  } catch (const Exception& e) {
    qCWarning(lcQuery).noquote() << "The database aliases cannot be read:" << e.Message();
  }
  try {
    dataFolders << GetAliasPath(GetAliasName());
  } catch (const Exception&) {
    // No data folder yet: nothing to guard there.
  }
  for (const QString& folder : dataFolders) AddFolder(places, folder, QStringLiteral("lies in the data folder %1"));
  for (const QString& folder : TDatabase::OpenFolders())
    AddFolder(places, folder, QStringLiteral("lies in the folder of an open database, %1"));
  AddFile(places, BrandSettingsFileName(), QStringLiteral("is the settings file"));
  AddFile(places, AliasFileName(), QStringLiteral("is the database alias file"));
  AddFolder(places, Places::Root(), QStringLiteral("lies in the suite's folder %1"));
  return places;
}

// The answer file's folder, held open from its checks to the rename: a
// folder of the path swapped for a link meanwhile sends nothing elsewhere.
class TAnswerFolder {
public:
  explicit TAnswerFolder(const QString& fileName);
  ~TAnswerFolder() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // Copies would share one descriptor and close it twice.
  TAnswerFolder(const TAnswerFolder&) = delete;
  TAnswerFolder& operator=(const TAnswerFolder&) = delete;

  void Save(const QByteArray& data) const { SafeSaveAt(m_fd, m_fileName, data); }

private:
  // The folder and every folder above it, the folder first.
  QList<std::pair<dev_t, ino_t>> Lineage() const;
  void CheckNotTheSuites(const QString& name) const;

  QString m_fileName;
  int m_fd = -1;
};

// The checks every answer file passes before anything is written to it.
TAnswerFolder::TAnswerFolder(const QString& fileName) : m_fileName(fileName) {
  if (fileName.isEmpty()) throw EQueryAnswerFileError(QStringLiteral("The request names no answer file."));
  // A relative name would be taken from this program's working folder, which the client does not
  // know.
  if (!QDir::isAbsolutePath(fileName)) Refuse(fileName, QStringLiteral("is not named by its full path"));
  const QString name = QFileInfo(fileName).fileName();
  const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
  // O_DIRECTORY makes the open fail with ENOTDIR on something that is no folder, and O_CLOEXEC
  // keeps the descriptor from programs started meanwhile. The later checks work from this
  // descriptor, not from the path.
  m_fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0 && (errno == ENOENT || errno == ENOTDIR))
    Refuse(fileName, QStringLiteral("lies in a folder that does not exist"));
  if (m_fd < 0) Refuse(fileName, QStringLiteral("lies in a folder that cannot be opened: ") + ErrnoText());
  // Making or renaming a file needs write permission on the folder itself, and search permission
  // to reach names in it.
  if (::faccessat(m_fd, ".", W_OK | X_OK, 0) != 0)
    Refuse(fileName, QStringLiteral("lies in a folder this user may not write"));
  // "/tmp/" ends in an empty name and "/tmp/.." in "..", which both mean folders.
  if (name.isEmpty() || name == QLatin1StringView(".") || name == QLatin1StringView(".."))
    Refuse(fileName, QStringLiteral("is not a plain file"));
  // Comes before the look at the file, because a missing file returns early there and a settings
  // file not yet made must be refused too.
  CheckNotTheSuites(name);
  struct stat info {};
  if (::fstatat(m_fd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    // A missing file is fine: the save makes it.
    if (errno == ENOENT) return;
    Refuse(fileName, QStringLiteral("cannot be looked at: ") + ErrnoText());
  }
  if (S_ISLNK(info.st_mode)) Refuse(fileName, QStringLiteral("is a symbolic link; it is not followed"));
  if (!S_ISREG(info.st_mode)) Refuse(fileName, QStringLiteral("is not a plain file"));
  // A plain file has one link; a count of 2 means the same file also goes by another name
  // somewhere.
  if (info.st_nlink > 1) Refuse(fileName, QStringLiteral("has further names (hard links); it is not written"));
  if (info.st_uid != ::geteuid()) Refuse(fileName, QStringLiteral("belongs to another user"));
}

QList<std::pair<dev_t, ino_t>> TAnswerFolder::Lineage() const {
  QList<std::pair<dev_t, ino_t>> lineage;
  // O_PATH asks for no read permission on the folder, so parents that this user may pass through
  // but not list can still be climbed.
  int fd = ::openat(m_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  // Climbs by ".." from the open folder, not by the text of the path, so links in the path do not
  // matter. For a folder /home/a the list becomes a, home and the root; the next ".." gives the
  // root again and ends the climb.
  while (fd >= 0) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) break;
    // The root folder is its own parent.
    if (!lineage.isEmpty() && lineage.last() == std::pair(info.st_dev, info.st_ino)) {
      ::close(fd);
      return lineage;
    }
    lineage << std::pair(info.st_dev, info.st_ino);
    // The parent is opened relative to the current folder, so that one may be closed only
    // afterwards.
    const int parent = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = parent;
  }
  if (fd >= 0) ::close(fd);
  // Reached only when the climb broke off. A partial list could miss a guarded folder further up,
  // so the file is refused.
  Refuse(m_fileName, QStringLiteral("lies in a folder whose place cannot be traced: ") + ErrnoText());
}

void TAnswerFolder::CheckNotTheSuites(const QString& name) const {
  const QList<std::pair<dev_t, ino_t>> lineage = Lineage();
  struct stat target {};
  const bool exists = ::fstatat(m_fd, QFile::encodeName(name).constData(), &target, AT_SYMLINK_NOFOLLOW) == 0;
  for (const TSuitePlace& place : SuitePlaces()) {
    // A guarded folder hits at any depth below it, as the whole lineage is searched. A guarded
    // file hits by its identity, which also finds it under another name, or by folder and name
    // when it does not exist yet.
    const bool hit =
        place.fileName.isEmpty()
            ? lineage.contains(std::pair(place.device, place.inode))
            : (exists && place.inode != 0 && target.st_dev == place.device && target.st_ino == place.inode) ||
                  (lineage.first() == std::pair(place.folderDevice, place.folderInode) && name == place.fileName);
    if (hit) Refuse(m_fileName, place.why + QStringLiteral("; it is not written"));
  }
}

// The report class that holds a kind of data of the model (only the class
// name of the field map counts); empty for a kind outside 0 to 3.
QString ReportClass(const tEcr& model, int kind, bool useRcc2a) {
  // PollList passes true and gets the class of the 2A fields for an "RCC2A" model; "Available"
  // passes false and gets the ordinary class for the same model.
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
    // A machine that cannot be had, or has no model, is still listed, but by its id alone: readers
    // must expect lines of one field or of four.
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
  // Without the table the answer has the same form as for a machine with no polls, a count of 0.
  if (table.isEmpty()) return {QStringLiteral("0")};
  // The column names hold blanks and need quoting; the class and the machine id are bound as
  // parameters, so their text cannot alter the statement.
  TQuery query(db, QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = :RptClass AND %7 = :MachineId ORDER BY %1")
                       .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(QStringLiteral("Poll Date")),
                            DbSql::Quote(QStringLiteral("Poll Type")), DbSql::Quote(QStringLiteral("Polled Area")),
                            DbSql::Quote(table), DbSql::Quote(QStringLiteral("EcrRptClass")),
                            DbSql::Quote(QStringLiteral("Machine Id"))));
  query.BindValue(QStringLiteral("RptClass"), rptClass);
  query.BindValue(QStringLiteral("MachineId"), machineId);
  query.Open();
  // The count comes first, then four lines for each poll: two polls make 1 + 2 * 4 = 9 lines.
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
  // Without a TAB the whole argument is the kind, and the poll id is empty:
  // an empty id names no poll, so the answer is that of a poll with no rows.
  const bool tab = argument.contains(kTab);
  const QString idText = tab ? first : QString();
  // "123 TAB 2" asks for kind 2 of poll 123, and "2" alone for kind 2 without a poll. A second TAB
  // stays in the rest and makes StrToInt throw.
  const int kind = TQBServer::StrToInt(tab ? rest : first);
  const int32_t pollId = idText.isEmpty() ? tEcr::NoPollId : TQBServer::StrToInt(idText);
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
    // An unknown kind is no error; its answer has no lines.
    default:
      break;
  }
  return list;
}

}  // namespace

TQueryRequest TQueryRequest::Parse(const QString& text) {
  // Only the text before the first LF counts, and one CR before it is dropped, so lines that end
  // in CR LF work too.
  QString rest = text.section(QLatin1Char('\n'), 0, 0);
  if (rest.endsWith(u'\r')) rest.chop(1);
  TQueryRequest request;
  // Counted before the cuts below use up the TABs. Further TABs stay in Argument, where the "Poll"
  // command needs one between poll id and kind.
  request.Complete = rest.count(kTab) >= 3;
  request.Command = CutField(rest);
  request.MachineId = CutField(rest);
  request.OutputFile = CutField(rest);
  request.Argument = rest;
  return request;
}

void TQueryRequest::Check() const {
  if (!Complete)
    throw EQueryRequestError(QStringLiteral("The request line holds fewer than three TABs; it is not answered."));
  const struct {
    const QString& text;
    const char* name;
  } fields[] = {{Command, "command"}, {MachineId, "machine id"}, {OutputFile, "output file"}, {Argument, "argument"}};
  for (const auto& field : fields) {
    // Told by address, not by text: another field that reads the same as the argument is still
    // allowed no TAB.
    const bool argument = &field.text == &Argument;
    for (const QChar c : field.text) {
      // Other_Control also covers NUL, which would cut the file name short in the system calls,
      // and the line ends that Line could not carry.
      if (c.category() != QChar::Other_Control || (argument && c == kTab)) continue;
      throw EQueryRequestError(QStringLiteral("The request holds a control character (code %1) in its %2; it is not "
                                              "answered.")
                                   .arg(c.unicode())
                                   .arg(QLatin1StringView(field.name)));
    }
  }
}

// The reverse of Parse, as long as the fields hold no line ends and the first three no TAB.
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
  // Made empty by a rename as the answer is: the caller's file is never cut
  // or written in place.
  TAnswerFolder(fileName).Save(QByteArray());
}

void TQBServer::WriteAnswer(const QString& fileName, const QStringList& lines) {
  QByteArray data;
  // Each line gets its CR LF, the last one too, in the system's local encoding. An empty list
  // gives a file of no bytes, just like WriteEmpty.
  for (const QString& line : lines) data += line.toLocal8Bit() + "\r\n";
  // The checks run afresh here, as the folder or file may have changed since WriteEmpty.
  TAnswerFolder(fileName).Save(data);
}

QStringList TQBServer::Answer(const TQueryRequest& request) {
  static const QStringList kCommands = {"MachineList", "PLUList",  "PLU2AList", "UPCList", "GroupList",
                                        "Group2AList", "FnclList", "EmplList",  "Available", "PollList",
                                        "Poll",        "PLUPrg",   "UPCPrg"};
  // Letter case counts: "machinelist" is no command.
  if (!kCommands.contains(request.Command))
    throw EQueryRequestError(QStringLiteral("Unknown command \"%1\"").arg(request.Command));
  // Answered before the machine is looked up, since this command needs no machine id.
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
  // A command added to kCommands but not to this chain would pass as answered, with an empty file.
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
  // Must precede WriteEmpty: with fewer than three TABs the line may have been cut off within the
  // file name, and the wrong file would be emptied.
  request.Check();
  WriteEmpty(request.OutputFile);
  const QStringList lines = Answer(request);
  WriteAnswer(request.OutputFile, lines);
}
