/*
 * Drives TComPort over a pseudo terminal: the fixture supplies port, already open, and peer, the
 * other end that sends, receives and hangs up. Arriving bytes and a lost device are handled by the
 * event loop, so the tests run it with WaitUntil or Pump before they check the outcome. A device
 * takes one open at a time, so port is closed before another TComPort or program is to open the
 * same path. The default COM resolver belongs to the class and not to one port, so a test that
 * sets it clears it again.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <vector>

#include "SerialTestSupport.h"
#include "platform/serial/ComPort.h"
#include "support/TempDir.h"

namespace {

using ComPortTest = PortOnPty;

TEST_F(ComPortTest, KeepsTheRequestedLineSettingsThatAPseudoTerminalCannotTake) {
  ASSERT_TRUE(port.IsPseudoTerminal());
  // 7E1 of the scales, then odd parity with 8 data bits of another register.
  EXPECT_NO_THROW(port.SetDataBits(7));
  EXPECT_NO_THROW(port.SetParity(TParity::Even));
  EXPECT_NO_THROW(port.SetFlowControl(TFlowControl::Rts));
  EXPECT_EQ(port.DataBits(), 7);
  EXPECT_EQ(port.Parity(), TParity::Even);
  EXPECT_EQ(port.FlowControl(), TFlowControl::Rts);
  port.SetDataBits(8);
  port.SetParity(TParity::Odd);
  port.SetBaudRate(19200);
  port.SetStopBits(2);
  EXPECT_EQ(port.DataBits(), 8);
  EXPECT_EQ(port.Parity(), TParity::Odd);
  EXPECT_EQ(port.BaudRate(), 19200);
  EXPECT_EQ(port.StopBits(), 2);

  // Set while closed, they survive the opening.
  port.Close();
  // Data bits change while the port is closed, and odd parity is left from before the Close, so
  // the checks after Open cover both a new setting and one carried over.
  port.SetDataBits(7);
  EXPECT_NO_THROW(port.Open());
  EXPECT_EQ(port.DataBits(), 7);
  EXPECT_EQ(port.Parity(), TParity::Odd);
}

TEST_F(ComPortTest, RefusesSettingsOutsideTheirRange) {
  EXPECT_THROW(port.SetBaudRate(0), ESerialError);
  EXPECT_THROW(port.SetDataBits(4), ESerialError);
  EXPECT_THROW(port.SetDataBits(9), ESerialError);
  EXPECT_THROW(port.SetStopBits(3), ESerialError);
  EXPECT_THROW(port.SetComNumber(-1), ESerialError);
  // A refused value must leave the setting as it was, so the port still reports 9600 baud and 8
  // data bits after the throws.
  EXPECT_EQ(port.BaudRate(), 9600);
  EXPECT_EQ(port.DataBits(), 8);
}

TEST_F(ComPortTest, ASecondOpenOfOneDeviceIsAlreadyOpenWhateverThePath) {
  TestTempDir dir;
  // The symbolic link gives the device a second path, so comparing path texts alone would miss
  // that it is open already.
  const QString link = dir.file("ttyLink");
  ASSERT_TRUE(QFile::link(peer.SlavePath(), link));
  for (const QString& path : {peer.SlavePath(), link}) {
    TComPort other;
    other.SetDevicePath(path);
    EXPECT_THROW(other.Open(), EPortAlreadyOpen) << path.toStdString();
    EXPECT_FALSE(other.IsOpen());
  }
  port.Close();
  TComPort other;
  other.SetDevicePath(link);
  EXPECT_NO_THROW(other.Open());
  // The roles are swapped here: the device is held through the link and asked for by its real
  // path.
  port.SetDevicePath(peer.SlavePath());
  EXPECT_THROW(port.Open(), EPortAlreadyOpen);
}

TEST_F(ComPortTest, AMissingDeviceIsAPlainFailure) {
  TComPort other;
  other.SetDevicePath("/dev/tillward-no-such-tty");
  // EXPECT_THROW also accepts classes derived from ESerialError, so the inner catch takes
  // EPortAlreadyOpen first and fails the test for it. Other exceptions pass through to the outer
  // check.
  EXPECT_THROW(
      {
        try {
          other.Open();
        } catch (const EPortAlreadyOpen&) {
          FAIL() << "not an open device";
        }
      },
      ESerialError);
  // This port has neither a path nor a COM number, and opening it must raise as well.
  TComPort none;
  EXPECT_THROW(none.Open(), ESerialError);
}

TEST_F(ComPortTest, OpensByComNumberThroughAResolver) {
  port.Close();
  TComPort byNumber;
  byNumber.SetComNumber(12);
  EXPECT_THROW(byNumber.Open(), ESerialError) << "no COM table yet";
  // The lambda reads the fixture's peer by reference, so it must not stay installed beyond this
  // test; the last line takes it out.
  TComPort::SetDefaultComResolver([&](int n) { return n == 12 ? peer.SlavePath() : QString(); });
  EXPECT_EQ(byNumber.ResolvedDevicePath(), peer.SlavePath());
  // The port's own resolver finds nothing for 12, and Open must raise then instead of falling back
  // to the default one.
  byNumber.SetComResolver([](int) { return QString(); });
  EXPECT_THROW(byNumber.Open(), ESerialError) << "the port's own resolver comes first";
  // With its own resolver gone the port uses the default again, which gives the peer's path for
  // 12.
  byNumber.SetComResolver(nullptr);
  EXPECT_NO_THROW(byNumber.Open());
  byNumber.Write("x");
  EXPECT_TRUE(peer.WaitForReceived("x"));
  TComPort::SetDefaultComResolver(nullptr);
}

TEST_F(ComPortTest, WritesBytesAndAnsiTextAndRaisesWhatCannotGo) {
  port.Write(Hex("0430317105"));
  // The text is sent as one byte per character in Windows-1252: the accented e becomes E9 and the
  // euro sign 80.
  port.WriteText(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
  ASSERT_TRUE(peer.WaitForReceived("caf\xe9 \x80"));
  EXPECT_EQ(peer.Received(), Hex("0430317105") + "caf\xe9 \x80");
  // A Greek capital omega has no code in Windows-1252, so the write must raise instead of sending
  // a substitute.
  EXPECT_THROW(port.WriteText(QString::fromUtf8("\xce\xa9")), EPortWriteError);
  port.SetOutputBufferSize(4);
  // Five bytes do not fit an output buffer of four, and the write is refused.
  EXPECT_THROW(port.Write("12345"), EPortWriteError);
  port.Close();
  EXPECT_THROW(port.Write("x"), EPortNotOpen);
}

TEST_F(ComPortTest, ADeviceThatGoesAwayClosesThePortAndReportsALineError) {
  std::vector<int> codes;
  bool lost = false;
  QObject::connect(&port, &TComPort::LineError, [&](int code, bool) { codes.push_back(code); });
  QObject::connect(&port, &TComPort::Closed, [&](bool wasLost) { lost = wasLost; });
  peer.Hangup();
  ASSERT_TRUE(WaitUntil([&] { return !port.IsOpen(); }));
  // The loop runs on after the port has closed, so that a second error report would still arrive
  // and break the check for exactly one code.
  TPtyPeer::Pump(20);
  EXPECT_TRUE(lost);
  EXPECT_EQ(codes, std::vector<int>{leUndefined});
  EXPECT_THROW(port.Write("x"), EPortNotOpen);
}

// A flush that empties the device between its notice of bytes and the read
// leaves that read with nothing: the device is still there and reads on.
TEST_F(ComPortTest, AFlushBetweenTheNoticeAndTheReadKeepsThePortOpen) {
  bool lost = false;
  QObject::connect(&port, &TComPort::Closed, [&](bool wasLost) { lost = wasLost; });
  for (int i = 0; i < 5; ++i) {
    peer.Send("\x04");
    // Written without a turn of the event loop, the byte lies in the device
    // unread when the flush is posted.
    while (peer.Sending()) QThread::msleep(1);
    // Sleeping keeps the event loop still while the byte reaches the device; Pump here would let
    // the port read it.
    QThread::msleep(5);
    // Posted, the flush runs inside the Pump below, when the loop also looks at the device. A
    // direct call would empty the device before the loop had run at all.
    QMetaObject::invokeMethod(&port, [&] { port.FlushInBuffer(); }, Qt::QueuedConnection);
    TPtyPeer::Pump(20);
    ASSERT_TRUE(port.IsOpen()) << i;
  }
  // After five flushed bytes a new one must still come in, which shows that the port goes on
  // reading and is not merely marked open.
  peer.Send("\x06");
  EXPECT_TRUE(WaitUntil([&] { return port.BytesWaiting() > 0; }));
  EXPECT_FALSE(lost);
}

// A device another program holds is in use by that program, named with its
// process as the device's lock file gives them; a second port of this
// program is told apart.
TEST_F(ComPortTest, ADeviceAnotherProgramHoldsNamesThatProgram) {
  port.Close();
  QProcess holder;
  holder.start(QStringLiteral(TW_SERIAL_PORT_HOLDER), {peer.SlavePath()});
  ASSERT_TRUE(holder.waitForStarted());
  // Output may come in pieces, so this waits for a whole line. It also ends when a wait fails or
  // lasts 30 seconds, and the check of the line fails then.
  while (!holder.canReadLine() && holder.waitForReadyRead(30000)) {
  }
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("OPEN"));
  TComPort other;
  other.SetDevicePath(peer.SlavePath());
  // The text stays empty if Open does not raise, so comparing it covers a missing exception as
  // well as a wrong message.
  QString text;
  try {
    other.Open();
  } catch (const EPortAlreadyOpen& e) {
    text = QString::fromUtf8(e.what());
  }
  EXPECT_EQ(text, QStringLiteral("Serial port %1 is in use by another program, serial_port_holder (process %2)")
                      .arg(peer.SlavePath())
                      .arg(holder.processId()));
  // The end of its input lets the holder finish. Its exit is awaited because port needs the device
  // free for the next Open.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(30000));

  port.Open();
  text.clear();
  try {
    other.Open();
  } catch (const EPortAlreadyOpen& e) {
    text = QString::fromUtf8(e.what());
  }
  EXPECT_EQ(text, QStringLiteral("Serial port %1 is already open in this program").arg(peer.SlavePath()));
}

// What a closed port raises names its device, with the COM number it was
// chosen by, and says when the device went away.
TEST_F(ComPortTest, AClosedPortNamesItsDevice) {
  TComPort::SetDefaultComResolver([&](int n) { return n == 12 ? peer.SlavePath() : QString(); });
  // The destructor clears the default resolver on every way out of the test, also when an ASSERT
  // returns early.
  struct TUnset {
    ~TUnset() { TComPort::SetDefaultComResolver(nullptr); }
  } unset;
  const QString device = peer.SlavePath();
  port.Close();
  TComPort byNumber;
  byNumber.SetComNumber(12);
  EXPECT_EQ(byNumber.Name(), device + QStringLiteral(" (COM12)"));
  // Opened and closed in the ordinary way, this port must later give the plain message, without
  // the words about a device that went away.
  byNumber.Open();
  byNumber.Close();
  TComPort unknown;
  // The resolver gives an empty path for 3, so the message has the COM number alone to name the
  // port by.
  unknown.SetComNumber(3);
  struct TCase {
    TComPort* port;
    QString message;
  } const cases[] = {{&port, QStringLiteral("Serial port %1 is not open").arg(device)},
                     {&byNumber, QStringLiteral("Serial port %1 (COM12) is not open").arg(device)},
                     {&unknown, QStringLiteral("Serial port COM3 is not open")}};
  for (const TCase& c : cases) {
    QString text;
    try {
      c.port->Write("x");
    } catch (const EPortNotOpen& e) {
      text = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(text, c.message);
  }
  // The same port is opened again and now loses its device, so the ending of its message can be
  // compared with that after an ordinary Close.
  byNumber.Open();
  peer.Hangup();
  ASSERT_TRUE(WaitUntil([&] { return !byNumber.IsOpen(); }));
  EXPECT_TRUE(byNumber.DeviceLost());
  QString text;
  try {
    byNumber.Write("x");
  } catch (const EPortNotOpen& e) {
    text = QString::fromUtf8(e.what());
  }
  EXPECT_EQ(text, QStringLiteral("Serial port %1 (COM12) is not open: its device went away").arg(device));
}

TEST_F(ComPortTest, ModemLinesOfAPseudoTerminalReadAsOff) {
  EXPECT_FALSE(port.CTS());
  EXPECT_FALSE(port.DSR());
  EXPECT_FALSE(port.DCD());
  EXPECT_NO_THROW(port.SetDTR(false));
  EXPECT_NO_THROW(port.SetBreak(false));
  // The write shows that the port still works after the calls for lines a pseudo terminal lacks.
  port.Write("still fine");
  EXPECT_TRUE(peer.WaitForReceived("still fine"));
}

TEST_F(ComPortTest, TraceDumpShowsBothDirectionsAndEntriesAndAppends) {
  TestTempDir dir;
  port.Trace().SetEnabled(true);
  port.Trace().SetFileName(dir.file(TPortJournal::kTraceFileName));
  port.Write("AB");
  peer.Send(QByteArray("0123456789abcdefXY"));
  // One entry is the write and the other holds all 18 bytes received, so the bytes read have to
  // share an entry.
  ASSERT_TRUE(WaitUntil([&] { return port.Trace().Entries().size() == 2; }));
  port.AddTraceEntry("GetPrg-PollInit-Msg_InitMsg");
  port.Close();
  port.AddTraceEntry("not traced while closed");
  port.DumpTrace();
  EXPECT_TRUE(port.Trace().Entries().empty());
  // The first dump emptied the entries, so this one adds a bare heading, which is found at
  // lines[5] below.
  port.DumpTrace();

  QFile file(dir.file("APRO.TRC"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  const QStringList lines = text.split("\r\n");
  ASSERT_GE(lines.size(), 6);
  const QString time = "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  ";
  EXPECT_TRUE(lines[0].startsWith("==== port trace of " + peer.SlavePath() + ", dumped ")) << lines[0].toStdString();
  // The hex column is 48 characters wide, three for each of 16 bytes: "41 42" takes 5 and 43
  // spaces fill the rest before the text.
  EXPECT_TRUE(lines[1].contains(QRegularExpression("^" + time + "Out  41 42 {43}AB$"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].contains(
      QRegularExpression("^" + time + "In   30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 0123456789abcdef$")))
      << lines[2].toStdString();
  // The 18 bytes received need a row of 16 and one of 2. The second row has 19 spaces in place of
  // the 14 of the time and the 5 of the direction.
  EXPECT_TRUE(lines[3].contains(QRegularExpression("^ {19}58 59 {43}XY$"))) << lines[3].toStdString();
  EXPECT_TRUE(lines[4].contains(QRegularExpression("^" + time + " {5}GetPrg-PollInit-Msg_InitMsg$")));
  EXPECT_TRUE(lines[5].startsWith("==== port trace of ")) << "the second dump is appended";
  EXPECT_FALSE(text.contains("not traced"));
}

TEST_F(ComPortTest, LogRecordsThePortsEventsWithinItsSize) {
  TComPort other;
  other.Log().SetEnabled(true);
  port.Close();
  other.SetDevicePath(peer.SlavePath());
  other.SetParity(TParity::Odd);
  other.Open();
  other.AddLogEntry("Break");
  const QByteArray text = other.Log().Format(other.OpenDevice());
  EXPECT_TRUE(text.contains("Open " + peer.SlavePath().toLatin1()));
  EXPECT_TRUE(text.contains("Parity odd"));
  EXPECT_TRUE(text.contains("Break\r\n"));
  // With the limit at 200 bytes, 100 further entries must push out the older ones, down to fewer
  // than ten, and keep the newest.
  other.Log().SetMaxBytes(200);
  for (int i = 0; i < 100; ++i) other.AddLogEntry(QString("Error_%1").arg(i));
  EXPECT_LT(other.Log().Entries().size(), 10u);
  EXPECT_EQ(other.Log().Entries().back().Bytes, "Error_99") << "the oldest entries go first";
}

TEST(LineErrors, CodesAndTextsAsTheSessionLogsThem) {
  // The codes 1 to 8 have texts of their own, while 0 and 9, just outside them, both give
  // "Undefined".
  const std::pair<int, const char*> texts[] = {
      {1, "Buffer overrun"}, {2, "UART overrun"},    {3, "parity"},    {4, "framing"},  {5, "CTS"}, {6, "DSR"},
      {7, "RLSD"},           {8, "Xmit Queue full"}, {0, "Undefined"}, {9, "Undefined"}};
  for (const auto& [code, text] : texts) EXPECT_EQ(LineErrorText(code), text) << code;

  // The counts start at 1 and not 0, so an event has to come from a rise and not from a count that
  // is merely set.
  const TLineCounts before{1, 1, 1, 1, 1};
  struct Case {
    TLineCounts now;
    std::vector<TLineErrorEvent> events;
  };
  // A count that goes from 1 to 3 gives one event, not two: the rise is reported, not its size.
  // Several counts rising together give one event each, and of these cases the undefined error
  // alone carries true.
  const Case cases[] = {
      {{1, 1, 1, 1, 1}, {}},
      {{3, 1, 1, 1, 1}, {{leFraming, false}}},
      {{1, 2, 2, 1, 1}, {{leUartOverrun, false}, {leParity, false}}},
      {{1, 1, 1, 2, 2}, {{leBufferOverrun, false}, {leUndefined, true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LineErrorsBetween(before, c.now), c.events);
}

}  // namespace
