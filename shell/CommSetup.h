#pragma once

#include <QString>

// "History.txt" in the data folder: the retry values of the communications
// set-up, six CR LF lines (initial retries, deferred retries, seconds between
// attempts, then "100", "0" and "2"), which the installer takes into the
// settings file when it migrates them. Rewritten whole each time, through a
// safe save: a file that cannot be written raises ESafeSaveError and the old
// one stays.
QString HistoryTxtPath();
void WriteHistoryTxt(const QString& initRetry, const QString& defRetry, const QString& waitTime);
