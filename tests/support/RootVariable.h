#pragma once

#include <QByteArray>
#include <QString>

#include "platform/Places.h"

// Points the places root at a folder for one test (a null value unsets it) and puts the old
// value back.
class TRootVariable {
public:
  explicit TRootVariable(const QString& value)
      : m_had(qEnvironmentVariableIsSet(Places::kRootVariable)), m_old(qgetenv(Places::kRootVariable)) {
    if (value.isNull())
      qunsetenv(Places::kRootVariable);
    else
      qputenv(Places::kRootVariable, value.toLocal8Bit());
  }
  ~TRootVariable() {
    if (m_had)
      qputenv(Places::kRootVariable, m_old);
    else
      qunsetenv(Places::kRootVariable);
  }
  TRootVariable(const TRootVariable&) = delete;
  TRootVariable& operator=(const TRootVariable&) = delete;

private:
  bool m_had;
  QByteArray m_old;
};
