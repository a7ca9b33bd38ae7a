#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

// What every fuzz target needs once per process: an application object (the
// readers pump events and use timers) and a folder of its own for whatever
// the reader stores.
class TFuzzProcess {
public:
  static TFuzzProcess& Get() {
    static TFuzzProcess process;
    return process;
  }
  QString Folder() const { return m_dir.path(); }

private:
  TFuzzProcess() {
    if (!QCoreApplication::instance()) m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
  }
  int m_argc = 1;
  char m_name[5] = "fuzz";
  char* m_argv[2] = {m_name, nullptr};
  std::unique_ptr<QCoreApplication> m_app;
  QTemporaryDir m_dir;
};

// Runs Prepare once a process, then has Release run at the exit, before the
// globals that Prepare made (the database engine's, the table library's)
// are gone: they were made after this process's first statics, and go
// before them.
inline void PrepareOnce(void (*prepare)(), void (*release)()) {
  static const bool prepared = [&] {
    prepare();
    std::atexit(release);
    return true;
  }();
  Q_UNUSED(prepared);
}

