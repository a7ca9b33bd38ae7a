/*
 * Drives TModemDevice against a scripted peer on the far end of a pseudo-terminal pair. The
 * fixture sets up one device with short time-outs and turns the modem's signals into lines of
 * text, so a test can compare the whole course of a call with an expected list. A test scripts the
 * peer's answers to the set-up and dial commands first, then dials, then pumps the event loop
 * until the closing event turns up. The port is shared by test and modem, so its state tells
 * whether a connection, a failure or a cancel left the device held or free.
 */
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "SerialTestSupport.h"
#include "platform/serial/DataPacket.h"
#include "platform/serial/ModemDevice.h"
#include "platform/serial/forms/ModemStatusForm.h"
#include "support/TempDir.h"

namespace {

// SetUp names no set-up command, so this is what the modem sends by default. The connecting test
// compares the received bytes with kInit + kDial exactly, carriage returns included.
const QByteArray kInit = "ATE0V1X4&D2\r";
// "555-1234" and "5551234" both reach the wire as this command, because the dash is dropped before
// dialling.
const QByteArray kDial = "ATDT5551234\r";

using Chunks = std::vector<TPtyPeer::TChunk>;

// A modem on the slave side of a pty pair whose far end speaks AT as each
// test scripts it. Every event of the modem is recorded as text.
class ModemDeviceTest : public ::testing::Test {
protected:
  // SetDevices must come before SelectDevice, which throws for a name not in the list. The short
  // time-outs keep the tests of a silent modem quick; the cancel test pumps for 400 ms and relies
  // on CallTimeoutMs staying below that.
  void SetUp() override {
    TModemSettings office;
    office.Name = "Office Modem";
    office.DevicePath = peer.SlavePath();
    office.InitTimeoutMs = 150;
    office.CallTimeoutMs = 300;
    modem.SetDevices({office});
    modem.SelectDevice("Office Modem");
    // The text is "status", the message number, the optional marks and then the wording. Message 2
    // with First set becomes "status 2 first: Dialing 5551234, attempt 1 of 1".
    QObject::connect(&modem, &TModemDevice::CallStatus, [this](const TModemStatus& s) {
      events.push_back("status " + std::to_string(s.Message) + (s.First ? " first" : "") + (s.Last ? " last" : "") +
                       ": " + s.Text.toStdString());
    });
    QObject::connect(&modem, &TModemDevice::PortOpened, [this] { events.push_back("port open"); });
    QObject::connect(&modem, &TModemDevice::CallConnected, [this] { events.push_back("connect"); });
    QObject::connect(&modem, &TModemDevice::CallFailed, [this] { events.push_back("fail"); });
    QObject::connect(&modem, &TModemDevice::PortClosed, [this] { events.push_back("port close"); });
  }

  // The deadline only bounds a wait that ends on the event; a loaded
  // machine running the sanitizer build may take seconds over one exchange.
  bool WaitForEvent(const std::string& event, int timeoutMs = 30000) {
    // Matches a whole entry anywhere in the record, so an event left over from an earlier call
    // satisfies the wait at once. Tests that dial repeatedly and wait for the same event clear the
    // record in between.
    return WaitUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); }, timeoutMs);
  }

  TPtyPeer peer;
  TComPort port;
  // Built on port, so port has to be declared above it; destruction runs the other way and takes
  // the modem first.
  TModemDevice modem{port};
  std::vector<std::string> events;
};

TEST_F(ModemDeviceTest, ConnectsAndHandsTheOpenPortToTheLink) {
  // The modem echoes and splits its answers across reads.
  peer.Answer(kInit, Chunks{{kInit + "\r\n", 0}, {"OK\r\n", 20}});
  // The result word is cut in the middle: CONNECT and its speed can be recognised only after the
  // two pieces are joined.
  peer.Answer(kDial, Chunks{{"\r\nCONN", 0}, {"ECT 9600\r\n", 20}});
  modem.SetMaxAttempts(3);
  modem.Dial("555-1234");
  ASSERT_TRUE(WaitForEvent("connect"));
  // The order is part of the check: the last status precedes "port open", and "connect" closes the
  // list, by which time the port is open for the link to use.
  EXPECT_EQ(events, (std::vector<std::string>{"status 2 first: Dialing 5551234, attempt 1 of 3",
                                              "status 2 last: Connected at 9600", "port open", "connect"}));
  EXPECT_EQ(peer.Received(), kInit + kDial);
  EXPECT_TRUE(modem.IsConnected());
  ASSERT_TRUE(port.IsOpen());

  // The link's packets now hear the register; the modem reads no more.
  TDataPacket ack("ack");
  ack.SetStartString(Hex("1030"));
  ack.SetComPort(&port);
  bool acked = false;
  ack.OnPacket = [&](const QByteArray&) { acked = true; };
  ack.Enable();
  peer.Send(Hex("1030"));
  ASSERT_TRUE(WaitUntil([&] { return acked; }));

  // Nothing is pumped between the cancel and the checks, so the port must be closed and "port
  // close" reported before CancelCall returns.
  EXPECT_TRUE(modem.CancelCall());
  EXPECT_EQ(events.back(), "port close");
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(modem.InCall());
}

// "first" marks only the opening status of the whole call and "last" only the final one. The busy
// answer to attempt 1 of 2 therefore carries no mark, while the one to attempt 2 is the last and
// is followed by "fail".
TEST_F(ModemDeviceTest, ABusyPhoneIsRedialledUntilTheAttemptsAreUsedUp) {
  peer.Answer(kInit, "\r\nOK\r\n");
  peer.Answer(kDial, "\r\nBUSY\r\n");
  modem.SetMaxAttempts(2);
  // A wait of zero still reports its waiting status, but lets the redial follow without slowing
  // the test.
  modem.SetRetryWait(0);
  modem.Dial("5551234");
  ASSERT_TRUE(WaitForEvent("fail"));
  EXPECT_EQ(events, (std::vector<std::string>{
                        "status 2 first: Dialing 5551234, attempt 1 of 2",
                        "status 2: Phone Busy",
                        "status 32: Waiting 0 seconds to redial",
                        "status 2: Dialing 5551234, attempt 2 of 2",
                        "status 2 last: Phone Busy",
                        "fail",
                    }));
  EXPECT_EQ(peer.Received().count(kDial), 2);
  EXPECT_FALSE(port.IsOpen()) << "a failed call frees the device";
  EXPECT_FALSE(modem.InCall());
}

// No attempt limit is set here, so the default of a single attempt applies and each ending is
// final at once.
TEST_F(ModemDeviceTest, EveryWayACallEndsBecomesItsStatusAndAFailure) {
  struct Case {
    QByteArray answer;  // empty: the modem says nothing until the call times out
    std::string status;
  };
  const Case cases[] = {
      {"NO CARRIER", "No Carrier"}, {"NO DIALTONE", "No Dial Tone"}, {"NO DIAL TONE", "No Dial Tone"},
      {"NO ANSWER", "No Answer"},   {"ERROR", "Modem Error"},        {"", "No Answer"},
  };
  for (const Case& c : cases) {
    // The previous case's answer to kDial must go before the new one is scripted, and its "fail"
    // must go too, or the wait below would end before the new call does.
    peer.ClearScript();
    events.clear();
    peer.Answer(kInit, "\r\nOK\r\n");
    // Silence runs into the 300 ms call time-out, which is reported with the same text as an
    // explicit NO ANSWER.
    if (c.answer.isEmpty())
      peer.Ignore(kDial);
    else
      peer.Answer(kDial, "\r\n" + c.answer + "\r\n");
    modem.Dial("5551234");
    ASSERT_TRUE(WaitForEvent("fail")) << c.status;
    EXPECT_EQ(events, (std::vector<std::string>{"status 2 first: Dialing 5551234, attempt 1 of 1",
                                                "status 2 last: " + c.status, "fail"}))
        << c.answer.toStdString();
    EXPECT_FALSE(port.IsOpen());
  }
}

// Statuses begin with dialling, so a call that breaks down during set-up or on opening the device
// reports "fail" alone.
TEST_F(ModemDeviceTest, AModemThatNeverGetsGoingFailsWithoutAnyStatus) {
  // The two script entries are used up in order: the first round's set-up command gets no reply,
  // the second round's gets ERROR.
  peer.Ignore(kInit, 1);
  peer.Answer(kInit, "\r\nERROR\r\n");
  for (const char* why : {"no answer to the set-up", "set-up refused"}) {
    events.clear();
    modem.Dial("5551234");
    ASSERT_TRUE(WaitForEvent("fail")) << why;
    EXPECT_EQ(events, std::vector<std::string>{"fail"}) << why;
    EXPECT_FALSE(port.IsOpen()) << why;
  }
  TModemSettings gone;
  gone.Name = "Unplugged";
  gone.DevicePath = "/dev/tillward-no-such-modem";
  modem.SetDevices({gone});
  modem.SelectDevice("Unplugged");
  events.clear();
  // A device that cannot be opened is reported through the event loop, not by an exception, so a
  // caller sees no event until it pumps again.
  EXPECT_NO_THROW(modem.Dial("5551234"));
  EXPECT_TRUE(events.empty()) << "the failure comes after Dial returned";
  ASSERT_TRUE(WaitForEvent("fail"));
  EXPECT_EQ(events, std::vector<std::string>{"fail"});
}

// A device that is in use is refused by an exception out of Dial itself, unlike a missing one. The
// check covers both a different port object on the same path and the modem's own port being open
// already.
TEST_F(ModemDeviceTest, ADeviceInUseRaisesAlreadyOpen) {
  TComPort other;
  other.SetDevicePath(peer.SlavePath());
  other.Open();
  EXPECT_THROW(modem.Dial("5551234"), EPortAlreadyOpen);
  EXPECT_FALSE(modem.InCall());
  other.Close();
  port.SetDevicePath(peer.SlavePath());
  port.Open();
  EXPECT_THROW(modem.Dial("5551234"), EPortAlreadyOpen) << "the session's own port is busy too";
  // Gives a queued event time to arrive; after the exception there must be no "fail" as well.
  TPtyPeer::Pump(20);
  EXPECT_TRUE(events.empty());
}

TEST_F(ModemDeviceTest, AConnectedLineThatDropsClosesThePort) {
  peer.Answer(kInit, "\r\nOK\r\n");
  peer.Answer(kDial, "\r\nCONNECT\r\n");
  modem.Dial("5551234");
  ASSERT_TRUE(WaitForEvent("connect"));
  // A bare CONNECT names no speed, so the text stops at "Connected" instead of going on with "at
  // 9600".
  EXPECT_EQ(modem.StatusText(), "Connected");
  peer.Hangup();
  ASSERT_TRUE(WaitForEvent("port close"));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(modem.InCall());
}

TEST_F(ModemDeviceTest, CancelWhileDialingStopsTheModemAndFreesTheDevice) {
  peer.Answer(kInit, "\r\nOK\r\n");
  peer.Ignore(kDial);
  modem.Dial("5551234");
  ASSERT_TRUE(peer.WaitForReceived(kDial));
  // The peer may have the dial command before the status is recorded, so both are awaited before
  // cancelling.
  ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
  EXPECT_TRUE(modem.CancelCall());
  EXPECT_FALSE(modem.InCall());
  // The cancel sends a lone carriage return after the dial command; a character sent while an AT
  // modem is dialling makes it give up the call.
  EXPECT_TRUE(peer.WaitForReceived(kDial + "\r"));
  TPtyPeer::Pump(400);  // past the call's time-out: nothing more happens
  // A cancelled call reports neither a last status nor "fail"; the caller learns the outcome from
  // CancelCall's result.
  EXPECT_EQ(events, std::vector<std::string>{"status 2 first: Dialing 5551234, attempt 1 of 1"});
  TComPort other;
  other.SetDevicePath(peer.SlavePath());
  EXPECT_NO_THROW(other.Open());
  EXPECT_TRUE(modem.CancelCall()) << "nothing to cancel is no failure";
}

TEST_F(ModemDeviceTest, DevicesAreChosenByNameAndDialStringsChecked) {
  EXPECT_EQ(modem.DeviceNames(), QStringList{"Office Modem"});
  // A failed selection throws and leaves the earlier choice in place.
  EXPECT_THROW(modem.SelectDevice("Home Modem"), EModemError);
  EXPECT_EQ(modem.SelectedDevice(), "Office Modem");
  TModemDevice unchosen(port);
  EXPECT_THROW(unchosen.Dial("5551234"), EModemError);

  // Blanks, brackets, dashes and dots are dropped, letters are raised to upper case, and the
  // comma, star and hash are kept: "555.1234 p12" becomes "5551234P12".
  const std::pair<const char*, const char*> good[] = {
      {"1 (555) 123-4567", "15551234567"}, {"9,w555*70#", "9,W555*70#"}, {"555.1234 p12", "5551234P12"}};
  for (const auto& [in, out] : good) EXPECT_EQ(TModemDevice::TranslateAddress(in), out) << in;
  // The first two hold no dialable character at all. A semicolon or carriage return would end the
  // dial string and let the rest act as a command; the plus sign and ordinary letters are refused
  // rather than dropped.
  for (const char* bad : {"", " - ", "555;ATH", "555\rATZ", "+44 20 7946 0000", "555-CALL"})
    EXPECT_THROW(TModemDevice::TranslateAddress(bad), EModemError) << bad;
  EXPECT_THROW(modem.Dial("555;ATH"), EModemError);
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(ModemDeviceTest, TheModemLogHoldsCommandsAnswersAndEvents) {
  TestTempDir dir;
  modem.SetLogFile(dir.file(TModemDevice::kLogFileName));
  peer.Answer(kInit, "\r\nOK\r\n");
  peer.Answer(kDial, "\r\nCONNECT 2400\r\n");
  modem.Dial("5551234");
  ASSERT_TRUE(WaitForEvent("connect"));
  // The literal name pins the value of kLogFileName. The call is still connected here, so the
  // lines must reach the file as they happen and not only when the call ends.
  QFile file(dir.file("APROTAPI.HIS"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray log = file.readAll();
  for (const char* line : {"Office Modem  -> ATE0V1X4&D2\r\n", "<- OK\r\n", "-> ATDT5551234\r\n", "<- CONNECT 2400\r\n",
                           "Connected at 2400\r\n"})
    EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(ModemDeviceTest, TheCallProgressWindowFollowsTheCallAndCancelsIt) {
  TModemStatusForm form;
  form.Attach(&modem);
  EXPECT_EQ(form.windowTitle(), "Call Progress");
  peer.Answer(kInit, "\r\nOK\r\n");
  // Only the first dial gets BUSY; the second falls through to CONNECT, so the list shows a
  // complete redial.
  peer.Answer(kDial, "\r\nBUSY\r\n", 1);
  peer.Answer(kDial, "\r\nCONNECT 9600\r\n");
  modem.SetMaxAttempts(2);
  modem.Dial("5551234");
  ASSERT_TRUE(WaitUntil([&] { return form.isVisible(); }));
  ASSERT_TRUE(WaitForEvent("connect"));
  EXPECT_FALSE(form.isVisible());
  QStringList shown;
  for (int i = 0; i < form.ProgressList()->count(); ++i) shown << form.ProgressList()->item(i)->text();
  EXPECT_EQ(shown, (QStringList{"Dialing 5551234, attempt 1 of 2", "Phone Busy", "Waiting 0 seconds to redial",
                                "Dialing 5551234, attempt 2 of 2", "Connected at 9600"}));
  // The connected call still holds the port, and it has to be released before the same device can
  // be dialled again.
  modem.CancelCall();

  peer.ClearScript();
  peer.Answer(kInit, "\r\nOK\r\n");
  peer.Ignore(kDial);
  modem.Dial("5551234");
  ASSERT_TRUE(WaitUntil([&] { return form.isVisible(); }));
  EXPECT_EQ(form.ProgressList()->count(), 1) << "a new call starts a new list";
  // The click runs its handlers directly, so the call is cancelled and the window hidden by the
  // time it returns.
  form.CancelButton()->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(modem.InCall());
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
