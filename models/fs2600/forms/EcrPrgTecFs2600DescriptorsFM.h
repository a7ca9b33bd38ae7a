#pragma once

#include <QStringList>
#include <vector>

#include "tec/program/forms/EcrPrgTecDescriptorFM.h"
#include "tec/program/forms/EcrPrgTecPrtLineItemFM.h"

// The Fs2600's lists of fixed texts: each line of the list stands for a
// numbered row of the table, or for a span of characters of it when the
// register packs several short symbols into one row. The lines find their
// rows by "Number", never by place, so a row the table lacks shows an empty
// line that takes no typing and no other row gets its text.
class TfrmEcrPrgTecFs2600Descriptors : public TfrmEcrPrgTecDescriptorList {
  Q_OBJECT

public:
  using TPart = TfrmEcrPrgTecPrtLineItem::TPart;
  using TRecord = TfrmEcrPrgTecPrtLineItem::TRecord;
  // One line: the row it belongs to and its place in that row.
  struct TLine {
    int number;
    TPart part;
  };

  TfrmEcrPrgTecFs2600Descriptors(const QString& caption, std::vector<TLine> lines, QWidget* parent);

  const std::vector<TLine>& LineMap() const { return m_lineMap; }
  // The texts of the working copy, line 1 first.
  const QStringList& Texts() const { return m_texts; }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void lbxSysDescriptorClick();
  void changeText(const QString& text);

private:
  std::vector<TLine> m_lineMap;
  QStringList m_texts;
  std::vector<bool> m_hasRow;
  bool m_showing = false;
};
