#pragma once

#include <QByteArray>
#include <QString>

#include "platform/Places.h"

// Sets an environment variable for one test (a null value unsets it) and puts the old value back.
class TEnvVariable {
public:
  TEnvVariable(const char* name, const QString& value)
      : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(m_name);
    else
      qputenv(m_name, value.toLocal8Bit());
  }
  ~TEnvVariable() {
    if (m_had)
      qputenv(m_name, m_old);
    else
      qunsetenv(m_name);
  }
  TEnvVariable(const TEnvVariable&) = delete;
  TEnvVariable& operator=(const TEnvVariable&) = delete;

private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

// Points the places root at a folder for one test (a null value unsets it) and puts the old
// value back.
class TRootVariable : public TEnvVariable {
public:
  explicit TRootVariable(const QString& value) : TEnvVariable(Places::kRootVariable, value) {}
};
