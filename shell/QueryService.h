#pragma once

#include <QString>
#include <QStringList>

#include "platform/Exception.h"

// A request that gets no answer: the answer file is left empty (or was never
// written, when it could not be), and the message says why.
TW_EXCEPTION_CLASS(EQueryRequestError, Exception)
// The answer file named is not one the service may write.
TW_EXCEPTION_CLASS(EQueryAnswerFileError, EQueryRequestError)

// One request of another program: "command TAB machine TAB output file TAB
// argument". Each of the first three fields ends at the first TAB of what is
// left of the line; the argument is the rest, TABs included. A line with
// fewer TABs leaves the later fields empty, and is not answered.
struct TQueryRequest {
  QString Command;
  QString MachineId;
  QString OutputFile;
  QString Argument;
  // The line held the three TABs that end the first three fields.
  bool Complete = false;

  // Only the first line of Text counts; a CR before its end is dropped.
  static TQueryRequest Parse(const QString& text);
  QString Line() const;
  // EQueryRequestError for a request that is not to be answered: fewer than
  // three TABs, or a control character in a field (the argument's TABs
  // aside), which would make the system see a path other than the one named.
  void Check() const;
};

// The query service's work ("ddeQBServer"): the answers to other programs'
// questions about machines, their models' lists and the stored polls, each
// written as CR LF lines into the file the request names. The output file is
// made empty first, so a request that cannot be answered never leaves an old
// answer behind; the answer then replaces it whole.
//
// The file must be named by its full path, be a plain file of this user with
// no other name (not a symbolic or hard link), or not exist yet, in a folder
// this user may write; anything else is refused and left alone.
//
// Nothing here asks the user: an unknown machine is logged and the request
// fails with the empty file, as an unknown command does.
class TQBServer {
public:
  // Answers the request; EQueryRequestError (or the error of the data) when
  // it cannot, with the answer file empty when it could be written at all.
  static void Execute(const QString& requestText);
  static void Execute(const TQueryRequest& request);

  // The answer lines of a request, the output file aside.
  static QStringList Answer(const TQueryRequest& request);

  // Makes the answer file empty, after the checks above.
  static void WriteEmpty(const QString& fileName);
  // Replaces the answer file by Lines, each ended by CR LF.
  static void WriteAnswer(const QString& fileName, const QStringList& lines);

  // The platform's StrToInt: an optional sign and decimal digits; EConvertError
  // "'text' is not a valid integer value" for anything else.
  static int StrToInt(const QString& text);
};
