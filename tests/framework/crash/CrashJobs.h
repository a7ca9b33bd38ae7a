#pragma once

// The jobs of the child program of the crash and two-process tests
// (store_crash_child). A job runs in the child on the places root given on
// its command line, with the test models registered, messages scripted and
// the table-definition library set up; it prints "ready" once its set-up is
// done and then works until it has done Count units (forever for 0), so that
// a test may kill it at any point of a unit. It raises on any failure. Each
// kind of stored unit adds its jobs in a file of its own in this folder,
// registered with TW_CRASH_JOB.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>

struct TCrashJobArgs {
  QString root;   // the places root
  int count = 0;  // units to do; 0: until killed
  int seed = 0;   // keeps the units of two children apart
  QTextStream* out = nullptr;
};
using TCrashJob = std::function<void(const TCrashJobArgs&)>;

std::map<QString, TCrashJob>& CrashJobs();

struct TCrashJobRegistration {
  TCrashJobRegistration(const char* name, TCrashJob job) { CrashJobs()[QString::fromLatin1(name)] = std::move(job); }
};
#define TW_CRASH_JOB_CAT2(a, b) a##b
#define TW_CRASH_JOB_CAT(a, b) TW_CRASH_JOB_CAT2(a, b)
#define TW_CRASH_JOB(name, job) \
  static const TCrashJobRegistration TW_CRASH_JOB_CAT(kCrashJob, __LINE__)(name, job)
