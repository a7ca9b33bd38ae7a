#pragma once

#include <QString>
#include <QStringList>

// The arguments of one pollrun command, read from left to right; a command
// that cannot go on throws TUsage, which pollrun answers with its usage and 2.

struct TUsage {
  QString text;
};

class TArgs {
public:
  explicit TArgs(QStringList args) : m_args(std::move(args)) {}
  bool AtEnd() const { return m_at >= m_args.size(); }
  QString Next(const char* what) {
    if (AtEnd()) throw TUsage{QStringLiteral("missing ") + QLatin1StringView(what)};
    return m_args.at(m_at++);
  }
  int NextInt(const char* what) {
    bool ok = false;
    const QString text = Next(what);
    const int value = text.toInt(&ok);
    if (!ok) throw TUsage{QLatin1StringView(what) + QStringLiteral(" is not a whole number: ") + text};
    return value;
  }

private:
  QStringList m_args;
  int m_at = 0;
};
