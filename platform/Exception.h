#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Root of every exception the suite raises. The message is the text the user is
// shown; ClassName() is the name of the exception class, which some messages
// (those of the object database) are built from.
class Exception : public std::exception {
public:
  explicit Exception(QString message);
  ~Exception() override = default;

  const QString& Message() const { return m_message; }
  virtual const char* ClassName() const { return "Exception"; }
  const char* what() const noexcept override { return m_utf8.constData(); }

private:
  QString m_message;
  QByteArray m_utf8;
};

// Declares an exception class Name derived from Base that takes its message
// from the raiser.
#define TW_EXCEPTION_CLASS(Name, Base)                        \
  class Name : public Base {                                  \
  public:                                                     \
    using Base::Base;                                         \
    const char* ClassName() const override { return #Name; } \
  };

// Declares an exception class Name derived from Base whose message is always Text.
#define TW_FIXED_EXCEPTION_CLASS(Name, Base, Text)           \
  class Name : public Base {                                  \
  public:                                                     \
    Name() : Base(QStringLiteral(Text)) {}                    \
    const char* ClassName() const override { return #Name; } \
  };

// A text or value that does not convert to the type asked for: a non-digit in a
// number, a date or time that does not exist ("13/32/89").
TW_EXCEPTION_CLASS(EConvertError, Exception)
