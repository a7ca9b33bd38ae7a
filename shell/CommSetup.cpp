/*
 * Joins the caller's three texts, in order and as given, with three fixed lines into one Latin-1
 * buffer, and hands it to SafeSave whole.
 */
#include "shell/CommSetup.h"

#include "platform/SafeSave.h"
#include "shell/MainMenu.h"

QString HistoryTxtPath() {
  return DataDirOfAlias() + QStringLiteral("History.txt");
}

void WriteHistoryTxt(const QString& initRetry, const QString& defRetry, const QString& waitTime) {
  QByteArray text;
  for (const QString& line :
       {initRetry, defRetry, waitTime, QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("2")})
    text += line.toLatin1() + "\r\n";
  SafeSave(HistoryTxtPath(), text);
}
