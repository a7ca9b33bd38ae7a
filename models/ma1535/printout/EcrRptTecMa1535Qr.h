#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "tec/report/EcrRptTecQr.h"

class TTable;

// TQrEcrRptTecMa1535: the frame every Ma1535 printout shares. Its heading
// shows the machine, store and machine number, the poll's type, the date
// printed and the page; a printout adds the polled date, the register's
// date or the area as it lists them. A consolidated poll ("Misc Info 3" -1)
// shows its first and last store, machine and date whatever the printout
// shows otherwise. The heading's title is the printout's own, or the poll's
// "Report Name" where the printout has none.
class TQrEcrRptTecMa1535 : public TQrEcrRptTec {
public:
  // What a heading shows beyond the lines every one has.
  enum THeadingItem : unsigned { kPolledDate = 1, kEcrDate = 2, kArea = 4 };

  TQrEcrRptTecMa1535(tEcrRpt* owner, const QString& title, unsigned shown);
  ~TQrEcrRptTecMa1535() override;

  void TitleBand1BeforePrint(TReportBand& band, bool& printBand) override;

  // Whether the poll printed is a consolidation of several polls.
  bool Consolidated() const;

  // A handler run at the start of every run of the layout, before anything
  // prints: what a printout counts as it goes starts there afresh, so a
  // second print (or the print after a preview) counts from nothing again.
  void OnRunStart(std::function<void()> start);

  // The name of the row whose keyField is key in names, or an empty text
  // when there is no table, no such row or no name: never the name of the
  // row looked up before. Each key is looked up once a run.
  QString NameOf(TTable* names, const QString& keyField, const QVariant& key, const QString& nameField);

  // The owning model's program table of class prgClass on a cursor of its
  // own, or null when the report is in no model or the model has no such
  // program.
  std::unique_ptr<TTable> OwnProgram(const QString& prgClass) const;

  // The current row's field as a number, 0 when null or no number.
  double RowValue(const QString& field);

  // A data text right-aligned so that it ends at endAt.
  TReportDataText* AddRightText(TReportBand* band, const QString& name, double endAt, const QString& field,
                                double width = 130);
  // A data text centred on at.
  TReportDataText* AddCentredText(TReportBand* band, const QString& name, double at, const QString& field,
                                  double width = 110);

private:
  unsigned m_shown;
  bool m_ownTitle;
  std::vector<std::function<void()>> m_runStart;
  QHash<QString, QString> m_names;
};

// Gives the Ma1535 reports their printouts; RegisterTecMa1535 calls it.
void RegisterTecMa1535Printouts();
