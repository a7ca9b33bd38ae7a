// A machine on a modem of the modem list, end to end through pollrun: the
// simulated modem on the pty takes the AT commands and answers CONNECT, and
// the simulated register behind it is polled.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "PollRunTestSupport.h"
#include "comm/CommApp.h"
#include "comm/CommTec.h"
#include "framework/GlobalValues.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "platform/serial/ModemList.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

class PollRunModemTest : public ::testing::Test, protected TPollRunFixture {
protected:
  // The register is served as an Fs1450, the same model the tests pass to "machine add".
  PollRunModemTest() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) { TecSimModels::Serve(tecsim, TTecSimModel::Fs1450); }
  // The modem list is handed back empty, so modems set during a test do not stay set for whichever
  // test runs next in the process.
  ~PollRunModemTest() override { SetCommModems({}); }
};

TEST_F(PollRunModemTest, AMachineOnAModemOfTheListIsDialledAndItsRegisterPolled) {
  // The machine names its modem before the list holds one of that name: adding it does not depend
  // on the entry, polling does.
  ASSERT_EQ(Pollrun({"machine", "add", "M1", "--model", "Fs1450", "--modem", "Shop Modem", "--dial", "(555) 123-4567"}),
            0)
      << last.toStdString();
  TModemSettings modem;
  modem.Name = QStringLiteral("Shop Modem");
  // Modem and register share one pty: the peer first answers the AT commands scripted below, then
  // the same line carries the register's traffic.
  modem.DevicePath = tecsim.DevicePath();
  modem.InitCommand = "ATZ&D2";
  modem.DialCommand = "ATDP";
  ModemList::Write(modem);

  tecsim.Peer().Answer("ATZ&D2\r", "\r\nOK\r\n");
  // The number loses its brackets, space and dash, follows the dial command and ends in a carriage
  // return: "ATDP" and "(555) 123-4567" give "ATDP5551234567\r". Both answers must be scripted
  // before the poll starts.
  tecsim.Peer().Answer("ATDP5551234567\r", "\r\nCONNECT 9600\r\n");
  QString out;
  ASSERT_EQ(Pollrun({"poll", "M1", "Financial"}, &out), 0) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("poll id: "))) << out.toStdString();
  // The modem's commands went first, then the register took its request.
  const QByteArray received = tecsim.Peer().Received();
  const qsizetype dialled = received.indexOf("ATDP5551234567\r");
  // indexOf gives -1 for bytes that never came, so a number that was not dialled fails here too.
  EXPECT_GT(dialled, received.indexOf("ATZ&D2\r")) << received.left(80).toHex().toStdString();
  ASSERT_EQ(tecsim.Answers().size(), 1u);
  EXPECT_EQ(tecsim.Answers()[0].Request.Code, "A");
  EXPECT_TRUE(tecsim.Answers()[0].Delivered);

  // A modem name that is not in the list fails at once.
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
  // With both retry counts at 0 the failing poll is not repeated; the section is released before
  // pollrun runs again.
  history->WriteInteger(QStringLiteral("InitRetry"), 0);
  history->WriteInteger(QStringLiteral("DefRetry"), 0);
  history.reset();
  ASSERT_EQ(Pollrun({"machine", "add", "M2", "--model", "Fs1450", "--modem", "Gone Modem", "--dial", "1"}), 0);
  EXPECT_EQ(Pollrun({"poll", "M2", "Financial"}, &out), 1);
  EXPECT_FALSE(out.contains(QStringLiteral("status: Successful"))) << out.toStdString();
}

TEST(ModemList, EntriesAreCheckedWrittenAndReadBack) {
  TestTempDir dir;
  const QString file = dir.file(QStringLiteral("modems.ini"));
  TModemSettings modem;
  modem.Name = QStringLiteral("Back Office");
  modem.DevicePath = QStringLiteral("/dev/ttyUSB1");
  modem.BaudRate = 19200;
  modem.InitCommand = "AT&F&D2";
  modem.DialCommand = "ATDT9,";
  ModemList::Write(modem, file);
  QList<TModemSettings> read = ModemList::Read(file);
  ASSERT_EQ(read.size(), 1);
  EXPECT_EQ(read[0].Name, modem.Name);
  EXPECT_EQ(read[0].DevicePath, modem.DevicePath);
  EXPECT_EQ(read[0].BaudRate, 19200);
  EXPECT_EQ(read[0].InitCommand, "AT&F&D2");
  EXPECT_EQ(read[0].DialCommand, "ATDT9,");

  // Each case spoils one field of the valid entry above and keeps its baud rate and dial command,
  // so the message, matched by a fragment, belongs to that field.
  struct TCase {
    const char* name;
    const char* device;
    QByteArray init;
    const char* message;
  } const cases[] = {
      {"", "/dev/ttyS0", "ATZ", "needs a name"},
      {"Direct to COM2", "/dev/ttyS0", "ATZ", "name of a serial port"},
      {"Bad [name]", "/dev/ttyS0", "ATZ", "may not hold"},
      {"No Device", "", "ATZ", "needs its serial device"},
      {"Not AT", "/dev/ttyS0", "+++", "must be an AT command"},
      {"Two Commands", "/dev/ttyS0", "ATZ\rATDT911", "printable"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TModemSettings bad = modem;
    bad.Name = QLatin1StringView(c.name);
    bad.DevicePath = QLatin1StringView(c.device);
    bad.InitCommand = c.init;
    try {
      ModemList::Write(bad, file);
      // Reached only when Write accepts the entry; a refusal must arrive as an EModemError.
      ADD_FAILURE() << "written";
    } catch (const EModemError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1StringView(c.message))) << e.Message().toStdString();
    }
  }
  // An entry made by hand that could not be dialled is not offered.
  TIniFile(file).WriteString(QStringLiteral("Hand Made"), QStringLiteral("Init"), QStringLiteral("ATZ"));
  EXPECT_EQ(ModemList::Read(file).size(), 1);
  // One usable entry and one problem also show that the refused entries above left nothing in the
  // file.
  EXPECT_EQ(ModemList::ReadProblems(file).size(), 1);
  ModemList::Remove(QStringLiteral("Back Office"), file);
  // The handmade entry is still in the file, yet Read stays empty because it leaves out what
  // cannot be dialled.
  EXPECT_TRUE(ModemList::Read(file).isEmpty());
}

}  // namespace
