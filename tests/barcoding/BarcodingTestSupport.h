#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <memory>
#include <ostream>

#include "barcoding/BarcodePrint.h"
#include "platform/Messages.h"
#include "support/TempDir.h"

// Texts in test output as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (const QString& text : texts) *out << " \"" << text.toStdString() << '"';
  *out << " }";
}

// A codes folder of its own, a list file written from lines, and the
// messages the program shows.
class BarcodingTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  }

  QString WriteList(const QStringList& lines) {
    const QString path = dir.file(QStringLiteral("Barcoding.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QString& line : lines) file.write(line.toLatin1() + "\r\n");
    return path;
  }

  TBarcodePrint& Started(const QStringList& lines, bool allCharacters = true) {
    codes = std::make_unique<TBarcodePrint>(dir.path());
    codes->Start(WriteList(lines), allCharacters);
    return *codes;
  }

  // The rows by their number.
  TCodeRow Row(double number) const { return codes->Row(number); }

  TestTempDir dir;
  ScriptedMessages messages;
  std::unique_ptr<TBarcodePrint> codes;
};
