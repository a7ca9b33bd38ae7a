#pragma once

#include <vector>

#include "framework/forms/EcrPrgMntGrdQr.h"

class TReportDataText;
class TReportLabel;

// The layouts the listings of the Fs1650 and Ma1650 tables share. Letter
// page, 12.7 mm margins; the page header on every page holds the title in
// the middle, the print date and time at the left and the page number at
// the right.
class TFrmEcrPrgTec1650Qr : public TFrmEcrPrgMntGrdQr {
public:
  TFrmEcrPrgTec1650Qr(const QString& title, double titleSize, const QString& pageCaption);

  // The page header's title, date and page number go to a title band,
  // printed once at the start; the column headings still come on every page.
  void PrintHeaderOnce();
};

// One block of caption and value pairs per row, Lines lines high. The
// columns share the page's width by what they hold: each is as wide as its
// longest caption and the widest value its fields can take, as far as the
// page allows; a value whose right neighbours are empty runs on under them.
// What is still too wide is cut at its column's edge.
class TFrmEcrPrgTec1650BlockQr : public TFrmEcrPrgTec1650Qr {
public:
  TFrmEcrPrgTec1650BlockQr(const QString& title, double titleSize, int lines);

  // Caption and the value of Field on Line and in Column (both from 1).
  void AddPair(int line, int column, const QString& caption, const QString& field);
  // Pairs by column, one list of (caption, field) per line; an empty caption leaves a cell empty.
  void AddLines(const QList<QList<std::pair<QString, QString>>>& lines);

protected:
  void Arrange(TTable& table) override;
  // The widest text the value of Field prints: a flag's "False", whole
  // numbers of six digits, money to 99,999.99, other numbers of eleven
  // digits, names as long as the field in capitals.
  virtual QString WidestText(TTable& table, const QString& field) const;

private:
  struct TPair {
    int line;
    int column;
    TReportLabel* caption;
    TReportDataText* value;
    QString field;
  };
  std::vector<TPair> m_pairs;
};

// One line per row under a header of column captions.
class TFrmEcrPrgTec1650LineQr : public TFrmEcrPrgTec1650Qr {
public:
  // Columns: (caption, field) from the left.
  TFrmEcrPrgTec1650LineQr(const QString& title, const QString& pageCaption,
                          const QList<std::pair<QString, QString>>& columns);
};
