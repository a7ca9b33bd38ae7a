#include "framework/TblScn.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/Registry.h"

namespace {

const QString kEngineKey = QStringLiteral("Software\\Borland\\Database Engine");
const QString kDllPathValue = QStringLiteral("DLLPath");

// The library as the program loaded it: kept for the rest of the run, as every table definition needs it.
struct TLoadedTblScn {
  std::unique_ptr<QLibrary> library;
  QString path;   // the path it was loaded by, as the program names it
  QString tried;  // the path tried last
};

TLoadedTblScn& Loaded() {
  static TLoadedTblScn loaded;
  return loaded;
}

QString Quoted(const QString& s) {
  return QStringLiteral("\"%1\"").arg(s);
}

// "TBLSCN.DLL" -> "libTBLSCN.so"; other names are kept.
QString LocalLibraryName(const QString& name) {
  if (name.endsWith(QLatin1StringView(".dll"), Qt::CaseInsensitive))
    return QStringLiteral("lib") + name.chopped(4) + QStringLiteral(".so");
  return name;
}

std::unique_ptr<QLibrary> TryLoad(const QString& file) {
  auto library = std::make_unique<QLibrary>(file);
  if (library->load()) return library;
  // The user is only told that the library was not found; why a file that is there would not
  // load (a missing dependency, another build) goes to the log.
  if (QFileInfo::exists(file)) qWarning().noquote() << "Cannot load" << file << ":" << library->errorString();
  return nullptr;
}

// The bare name, looked for where Windows would look first (beside the program) and where the
// installer keeps the suite's own files, then on the system's search path.
std::unique_ptr<QLibrary> LoadByBareName(const QString& name) {
  const QString file = LocalLibraryName(name);
  QStringList folders;
  if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
  try {
    folders << Places::ProgramFolder();
  } catch (const EPlaceError&) {
    // A program folder that cannot be made holds no library; the other places are still searched.
  }
  for (const QString& folder : folders) {
    const QString path = folder + u'/' + file;
    if (!QFileInfo::exists(path)) continue;
    if (auto library = TryLoad(path)) return library;
  }
  return TryLoad(file);
}

QString DllFolder() {
  try {
    TRegistry registry(TRegRoot::LocalMachine);
    if (!registry.OpenKeyReadOnly(kEngineKey)) return {};
    return registry.ReadString(kDllPathValue);
  } catch (const Exception&) {
    // An unreadable store counts as a missing value: the bare name is still tried.
    return {};
  }
}

// Storage for the elements of one call, alive while "DEF" runs.
class TCallElements {
public:
  explicit TCallElements(const TTblScnParams& params) {
    m_values.reserve(static_cast<std::size_t>(params.size()));
    for (const TTblScnParam& p : params) m_values.push_back({p.tag, Value(p)});
  }
  const TblScnValue* Data() const { return m_values.data(); }
  std::int32_t LastIndex() const { return static_cast<std::int32_t>(m_values.size()) - 1; }

private:
  std::intptr_t Value(const TTblScnParam& p) {
    switch (p.tag) {
      case kTblScnTagShortText: {
        const QByteArray bytes = p.text.toUtf8();
        if (bytes.size() > kTblScnShortTextMax)
          throw ETblScnError(QStringLiteral("The text %1 is too long for the table-definition library, which takes "
                                            "at most 255 bytes")
                                 .arg(Quoted(p.text)));
        auto& buffer = m_shortTexts.emplace_back();
        buffer[0] = static_cast<unsigned char>(bytes.size());
        std::memcpy(buffer.data() + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return reinterpret_cast<std::intptr_t>(buffer.data());
      }
      case kTblScnTagText: {
        const QByteArray& bytes = m_texts.emplace_back(p.text.toUtf8());
        m_counted.push_back({bytes.size(), bytes.constData()});
        return reinterpret_cast<std::intptr_t>(&m_counted.back());
      }
      case kTblScnTagRoutine:
        return reinterpret_cast<std::intptr_t>(p.routine);
      default:
        return p.integer;
    }
  }

  std::vector<TblScnValue> m_values;
  std::deque<std::array<unsigned char, kTblScnShortTextMax + 1>> m_shortTexts;
  std::deque<QByteArray> m_texts;
  std::deque<TblScnText> m_counted;
};

}  // namespace

TTblScnParams TblScnStart(const QString& folder) {
  return {TTblScnParam::Boolean(false), TTblScnParam::Text(folder)};
}

void CallTblScnDef(TblScnDefProc def, const TTblScnParams& params) {
  const TCallElements elements(params);
  def(elements.Data(), elements.LastIndex());
}

void TTblScnRecords::Table(const QString& fileName, int fieldCount, int indexCount) {
  Def({TTblScnParam::Integer(kTblScnRecordTable), TTblScnParam::ShortText(fileName), TTblScnParam::ShortText({}),
       TTblScnParam::ShortText(QLatin1StringView(kTblScnLanguageDriver)), TTblScnParam::Integer(fieldCount),
       TTblScnParam::Integer(indexCount), TTblScnParam::Integer(0), TTblScnParam::Integer(0),
       TTblScnParam::Integer(0)});
}

void TTblScnRecords::Field(const QString& name, int typeCode, int size) {
  Def({TTblScnParam::Integer(kTblScnRecordField), TTblScnParam::ShortText(name), TTblScnParam::Integer(typeCode),
       TTblScnParam::Integer(0), TTblScnParam::Integer(size), TTblScnParam::Integer(0)});
}

void TTblScnRecords::Index(const QString& name, const QList<int>& keyFields, int indexId, int options) {
  TTblScnParams params{TTblScnParam::Integer(kTblScnRecordIndex), TTblScnParam::ShortText(name),
                       TTblScnParam::ShortText({}), TTblScnParam::ShortText({}), TTblScnParam::ShortText({})};
  for (int field : keyFields) params << TTblScnParam::Integer(field);
  params << TTblScnParam::Integer(kTblScnKeyListEnd) << TTblScnParam::Integer(indexId)
         << TTblScnParam::Integer(static_cast<std::int32_t>(keyFields.size())) << TTblScnParam::Integer(0)
         << TTblScnParam::Integer(kTblScnIndexReserved) << TTblScnParam::Integer(options);
  Def(params);
}

void TTblScnRegistrar::Register(TTblScnFieldList fieldList, const QString& tableFileName) {
  TRoutine& routine = m_routines.emplace_back(TRoutine{this, std::move(fieldList), {}});
  routine.record = {&TTblScnRegistrar::CallBack, &routine};
  CallTblScnDef(m_def, {TTblScnParam::Routine(&routine.record), TTblScnParam::ShortText(tableFileName)});
}

void TTblScnRegistrar::CallBack(void* context) {
  auto* routine = static_cast<TRoutine*>(context);
  // Nothing may unwind through the library: the failure is kept and raised once "DEF" is back.
  try {
    TTblScnRecords records(routine->owner->m_def);
    routine->fieldList(records);
  } catch (...) {
    if (!routine->owner->m_failure) routine->owner->m_failure = std::current_exception();
  }
}

void TTblScnRegistrar::RethrowRoutineFailure() {
  if (!m_failure) return;
  std::exception_ptr failure = m_failure;
  m_failure = nullptr;
  std::rethrow_exception(failure);
}

QString TblScnLocalFile(const QString& windowsPath) {
  QString path = windowsPath;
  // "\x" is the root of the current drive, which for the suite is always C:.
  if (path.startsWith(u'\\') && !path.startsWith(QLatin1StringView("\\\\"))) path.prepend(QLatin1StringView("C:"));
  path.replace(u'\\', u'/');
  path = Places::LocalPath(path);
  const int slash = static_cast<int>(path.lastIndexOf(u'/'));
  return path.left(slash + 1) + LocalLibraryName(path.mid(slash + 1));
}

bool LoadTblScnDll() {
  TLoadedTblScn& loaded = Loaded();
  if (loaded.library) return true;
  const QString bareName = QLatin1StringView(kTblScnDllName);
  QString path = DllFolder() + u'\\' + bareName;
  loaded.tried = path;
  std::unique_ptr<QLibrary> library = TryLoad(TblScnLocalFile(path));
  if (!library && path != bareName) {
    path = bareName;
    loaded.tried = path;
    library = LoadByBareName(path);
  }
  if (!library) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Could not find TBLSCN.DLL"));
    return false;
  }
  loaded.library = std::move(library);
  loaded.path = path;
  return true;
}

QString TblScnDllPath() {
  return Loaded().tried;
}

void UnloadTblScnDll() {
  TLoadedTblScn& loaded = Loaded();
  if (loaded.library) loaded.library->unload();
  loaded = TLoadedTblScn();
}

bool RunTblScnDefinition(const TTblScnParams& start, const TTblScnDefinition& define, TTblScnErrorMode mode) {
  if (!LoadTblScnDll()) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Unable to Load ") + TblScnDllPath());
    return false;
  }
  if (start.isEmpty() || start.front().tag != kTblScnTagBoolean) throw ECheckTablesInvalidParameter();

  TLoadedTblScn& loaded = Loaded();
  const auto def = reinterpret_cast<TblScnDefProc>(loaded.library->resolve("DEF"));
  const auto get = reinterpret_cast<TblScnGetProc>(loaded.library->resolve("GET"));
  QString error;
  bool stopped = false;
  std::exception_ptr failure;
  // A library without "GET" could never report an error, so it is no more usable than one without "DEF".
  if (!def || !get) {
    error = loaded.path + QStringLiteral(" Invalid version");
    stopped = true;
  } else {
    try {
      CallTblScnDef(def, start);
      TTblScnRegistrar registrar(def);
      define(registrar);
      CallTblScnDef(def, {TTblScnParam::Integer(0)});
      registrar.RethrowRoutineFailure();
    } catch (...) {
      failure = std::current_exception();
    }
    unsigned char buffer[kTblScnShortTextMax + 1] = {};
    get(buffer, kTblScnShortTextMax);
    error = QString::fromUtf8(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  }

  if (!error.isEmpty()) {
    if (mode == TTblScnErrorMode::Raise) throw ETblScnError(error);
    CurrentMessages().Show(TMsgKind::Plain, error);
    if (stopped) throw ETblScnAbort();
  }
  if (failure) std::rethrow_exception(failure);
  return error.isEmpty();
}
