/*
 * Lays out the machine listing once, in the constructor, and fills it while the report runs. Each
 * heading and its detail label come from one row of a column table, so they share position and
 * width. On a run the report's callbacks walk the id list: the first rewinds the position, the
 * second loads the next machine and hands it to FillDetail, which sets the captions by label name.
 * Preview does nothing for an empty list.
 */
#include "framework/forms/MachineQr.h"

#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "framework/forms/ListingQr.h"
#include "platform/report/forms/ReportPrinting.h"

namespace {

// One column: name is the detail label's key, which FillDetail uses to find it again, and the
// heading label gets the same name with an "h" in front.
struct TColumn {
  const char* name;
  const char* heading;
  double width;
};
// The detail line's labels stand under their headings, each cut at its
// column's edge: the widths hold the longest names the models give and the
// ids the machine form takes of ordinary letters.
const TColumn kColumns[] = {
    {"qrMachineId", "Id", 150},    {"qrStoreNumber", "Store", 48},  {"qrMachineNumber", "Machine", 56},
    {"qrRomName", "ROM ", 116},     {"qrProgramId", "Prog Id", 90},  {"qrMfgName", "Mfg.", 100},
    {"qrModelName", "Model", 104},  {"qrCommPort", "Port", 104},     {"qrBaudRate", "Baud", 48},
    {"qrSwitchType", "Switch Type", 80}, {"qrSwitchNumber", "Switch", 46},
};
constexpr double kColumnGap = 4;

}  // namespace

TQrMachine::TQrMachine(const QStringList& machineIds) : m_ids(machineIds), m_report(QStringLiteral("QrMachine")) {
  m_report.SetTitle(QStringLiteral("Machine Listing"));
  SetUpListingPage(m_report, TPageOrientation::Landscape);

  AddListingTitle(m_report);

  TReportBand* headers = m_report.AddBand(TBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
  TReportBand* detail = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), 18);
  // Left edge of the current column, summed from the widths and gaps before it: 0, then 150 + 4 =
  // 154, then 154 + 48 + 4 = 206. The last column ends at 982, so widening one moves all those to
  // its right.
  double left = 0;
  for (const TColumn& c : kColumns) {
    TReportLabel* heading =
        headers->AddLabel(QStringLiteral("h") + QLatin1StringView(c.name), left, 2, QLatin1StringView(c.heading));
    heading->Font().bold = true;
    TReportLabel* value = detail->AddLabel(QLatin1StringView(c.name), left, 2, QString());
    for (TReportLabel* label : {heading, value}) {
      label->SetWidth(c.width);
      // With auto-size off the label keeps its column width whatever its caption, so a long text
      // cannot run into the next column.
      label->SetAutoSize(false);
    }
    left += c.width + kColumnGap;
  }
  headers->Frame().bottom = true;

  m_report.SetBeforePrint([this](TReport&, bool& print) {
    // Rewinding here lets the same report run again, for instance Prepare and then Preview, and
    // start at the first id each time.
    m_next = 0;
    print = !m_ids.isEmpty();
  });
  // One line per listed machine that is still stored.
  m_report.SetNeedData([this](TReport&, bool& moreData) {
    while (m_next < m_ids.size()) {
      // The position moves on before the result is tested, so an id without a stored machine is
      // passed over and not asked for again. The machine lives only for this pass of the loop.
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

// The texts are matched to kColumns by position alone: both hold eleven entries in the same order,
// and a column added to one needs its text at the same place in the other. A machine without a
// model leaves its three model columns blank.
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
