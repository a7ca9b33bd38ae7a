#include "framework/forms/MachineQr.h"

#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/report/forms/ReportPrinting.h"

namespace {

struct TColumn {
  const char* name;
  const char* heading;
  double left;
};
// The detail line's labels stand under their headings.
const TColumn kColumns[] = {
    {"qrMachineId", "Id", 0},
    {"qrStoreNumber", "Store", 150},
    {"qrMachineNumber", "Machine", 205},
    {"qrRomName", "ROM ", 265},
    {"qrProgramId", "Prog Id", 345},
    {"qrMfgName", "Mfg.", 455},
    {"qrModelName", "Model", 565},
    {"qrCommPort", "Port", 675},
    {"qrBaudRate", "Baud", 800},
    {"qrSwitchType", "Switch Type", 855},
    {"qrSwitchNumber", "Switch", 950},
};

}  // namespace

TQrMachine::TQrMachine(const QStringList& machineIds) : m_ids(machineIds), m_report(QStringLiteral("QrMachine")) {
  m_report.SetTitle(QStringLiteral("Machine Listing"));
  TPageSetup& page = m_report.Page();
  page.SetPaper(QPageSize::Letter);
  page.SetOrientation(TPageOrientation::Landscape);
  page.SetUnits(TReportUnits::Millimetres);
  page.SetMargins(8, 8, 8, 8);

  TReportBand* title = m_report.AddBand(TBandType::PageHeader, QStringLiteral("TitleBand1"), 40);
  TReportLabel* caption = title->AddLabel(QStringLiteral("qrTitle"), 0, 4, QStringLiteral("Machine Listing"));
  caption->Font().bold = true;
  caption->Font().size = 14;
  title->AddSysData(QStringLiteral("qrPrinted"), 0, 24, TSysDataKind::DateTime, QStringLiteral("Printed: "));
  title->AddSysData(QStringLiteral("qrPage"), 900, 24, TSysDataKind::PageNumber, QStringLiteral("Page: "));

  TReportBand* headers = m_report.AddBand(TBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
  TReportBand* detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), 18);
  for (const TColumn& c : kColumns) {
    TReportLabel* heading =
        headers->AddLabel(QStringLiteral("h") + QLatin1StringView(c.name), c.left, 2, QLatin1StringView(c.heading));
    heading->Font().bold = true;
    detail->AddLabel(QLatin1StringView(c.name), c.left, 2, QString());
  }
  headers->Frame().bottom = true;

  m_report.SetBeforePrint([this](TReport&, bool& print) {
    m_next = 0;
    print = !m_ids.isEmpty();
  });
  // One line per listed machine that is still stored.
  m_report.SetNeedData([this](TReport&, bool& moreData) {
    while (m_next < m_ids.size()) {
      std::unique_ptr<tMachine> machine = GetMachine(m_ids.at(m_next++));
      if (!machine) continue;
      FillDetail(*machine);
      moreData = true;
      return;
    }
    moreData = false;
  });
}

TQrMachine::~TQrMachine() = default;

void TQrMachine::FillDetail(const tMachine& m) {
  const tEcr* model = m.GetEcr();
  const QString texts[] = {m.MachineId(),
                           QString::number(m.StoreNumber()),
                           QString::number(m.MachineNumber()),
                           model ? model->RomName() : QString(),
                           m.ProgramID(),
                           model ? model->MfgName() : QString(),
                           model ? model->ModelName() : QString(),
                           m.CommPort(),
                           QString::number(m.BaudRate()),
                           m.SwitchType(),
                           QString::number(m.SwitchNumber())};
  int i = 0;
  for (const TColumn& c : kColumns) m_report.Control<TReportLabel>(QLatin1StringView(c.name))->SetCaption(texts[i++]);
}

void TQrMachine::Preview(QWidget* parent) {
  if (m_ids.isEmpty()) return;
  PreviewReport(m_report, parent);
}
