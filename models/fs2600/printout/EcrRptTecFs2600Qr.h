#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTecQr.h"

// TQrEcrRptTecFs2600: the frame every Fs2600 printout shares. Its heading is
// the TEC one, 119 units high, with the second half of the polled register's
// name nearer the first; the area that marks the register's own
// consolidated read is matched exactly, as the register writes it.
// Positions are in 1/96 inch from the band's edges.
class TQrEcrRptTecFs2600 : public TQrEcrRptTec {
public:
  // One line of counts and amounts: its caption, and the fields it shows
  // (none where the pointer is null) with where they stand.
  struct TLine {
    const char* caption;
    const char* count;
    double countLeft;
    const char* amount;
    // The fields the line's zero test reads (separated by '|'), when not
    // the ones it shows.
    const char* tested = nullptr;
    double height = 0;  // 0: the printout's own line height
  };

  // thirdCaption stands at the register number's place with thirdField;
  // "Totalizer:" keeps the inherited caption and "Data Type".
  TQrEcrRptTecFs2600(tEcrRpt* owner, const QString& heading, const QString& thirdCaption,
                     const QString& thirdField = QStringLiteral("Misc Info 3"));

  void TitleBand1BeforePrint(TReportBand& band, bool& printBand) override;

  // Where a line's caption and amount stand.
  struct TLineLayout {
    double captionLeft;
    // Where the amounts end, or with amountLeft where they begin.
    double amountAt;
    bool amountLeft;
    double lineHeight;
  };

  // The lines as a chain under detail: with onDetail the first line on the
  // detail band itself, each further one on a child band of the line
  // before, named bandNames[i] for line i. Each line has a zero test of its
  // own, so a hidden line never hides those after it.
  void AddLines(TReportBand* detail, bool onDetail, const TLine* lines, int count, const QStringList& bandNames,
                const TLineLayout& layout);

  // One control of a band, two units below its top: a label with its
  // caption (none where text is null), or a data text with its field.
  struct TControl {
    enum TKind { Label, Data } kind;
    const char* name;
    double left;
    const char* text;
    bool bold = false;
  };
  // Adds the controls to band in their order.
  static void AddControls(TReportBand* band, std::initializer_list<TControl> controls);

  static constexpr double kTitleHeight = 119;
  static constexpr double kMiscData3Left = 327;
};

// Puts text in a box that ends at endAt (or spans left to endAt), its text
// flush with the box's right edge; answers text.
template <class T>
T* AlignRight(T* text, double endAt, double left = -1) {
  constexpr double kWidth = 160;  // wide enough for any value the register keeps
  text->SetLeft(left >= 0 ? left : endAt - kWidth);
  text->SetWidth(endAt - text->Left());
  text->SetAlignment(TTextAlign::Right);
  return text;
}

// Gives the Fs2600 reports their printouts; RegisterTecFs2600 calls it.
void RegisterTecFs2600Printouts();
