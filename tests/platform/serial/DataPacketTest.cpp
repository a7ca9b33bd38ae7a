#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "SerialTestSupport.h"
#include "platform/Waits.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"

namespace {

// Every packet event of a test, in the order delivered.
struct EventLog {
  std::vector<std::string> events;
  void Watch(TDataPacket& p) {
    const std::string name = p.Name().toStdString();
    p.OnPacket = [this, name](const QByteArray& data) { events.push_back(name + ":" + data.toHex().toStdString()); };
    p.OnTimeout = [this, name] { events.push_back(name + ":timeout"); };
  }
  size_t size() const { return events.size(); }
};

using Chunks = std::vector<TPtyPeer::TChunk>;

class DataPacketTest : public PortOnPty {
protected:
  // The block packet of the DLE-framed registers, with a short time-out.
  void SetUpBlock(int timeoutTicks = 3) {
    blk.SetStartString(Hex("1002"));
    blk.SetEndDleEtx();
    blk.SetTimeout(timeoutTicks);
    blk.SetComPort(&port);
    log.Watch(blk);
  }

  TDataPacket blk{"blk"};
  EventLog log;
};

struct FrameCase {
  const char* name;
  Chunks onLine;
  QByteArray packet;  // what the packet hands over; empty for a time-out
};

TEST_F(DataPacketTest, DleFramesEndAtTheFirstUndoubledDleEtx) {
  const QByteArray body = Hex("01f041");
  const QByteArray doubled = Hex("3110034a");  // a DLE, then ETX as data
  const QByteArray frame = DleFrame(body);
  const QByteArray stuffed = DleFrame(doubled);
  ASSERT_EQ(stuffed.toHex(), "1002311010034a10036b");
  const FrameCase cases[] = {
      {"plain frame", {{frame, 0}}, frame},
      {"doubled DLE before 03 does not end it", {{stuffed, 0}}, stuffed},
      {"noise before the start is skipped", {{Hex("ff00") + frame, 0}}, frame},
      {"split between DLE and ETX", {{stuffed.left(7), 0}, {stuffed.mid(7), 40}}, stuffed},
      {"split inside the doubled DLE", {{stuffed.left(4), 0}, {stuffed.mid(4), 40}}, stuffed},
      {"check byte arrives late", {{frame.chopped(1), 0}, {frame.right(1), 40}}, frame},
      {"check byte that is a DLE", {{DleFrame(Hex("13")), 0}}, DleFrame(Hex("13"))},
      {"never ends", {{Hex("100201021010"), 0}}, QByteArray()},
  };
  ASSERT_EQ(DleFrame(Hex("13")).right(1), Hex("10"));
  SetUpBlock();
  for (const FrameCase& c : cases) {
    log.events.clear();
    blk.Enable();
    peer.Send(c.onLine);
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; })) << c.name;
    const std::string expected =
        "blk:" + (c.packet.isEmpty() ? std::string("timeout") : c.packet.toHex().toStdString());
    EXPECT_EQ(log.events[0], expected) << c.name;
    EXPECT_FALSE(blk.Enabled()) << c.name << ": a packet never re-arms itself";
  }
}

TEST_F(DataPacketTest, TimeOutRunsFromTheStartString) {
  SetUpBlock(2);
  blk.Enable();
  TPtyPeer::Pump(4 * kTickMs);
  EXPECT_TRUE(log.events.empty()) << "no start, no time-out";
  QElapsedTimer clock;
  clock.start();
  peer.Send(Hex("100201"));
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
  EXPECT_EQ(log.events[0], "blk:timeout");
  EXPECT_GE(clock.elapsed(), 2 * kTickMs - 5);
  EXPECT_EQ(port.BytesWaiting(), 0) << "a dropped packet takes its bytes with it";
  // The rest of that frame, arriving late, is not a packet: nobody is armed.
  peer.Send(Hex("031003") + QByteArray(1, 0x02));
  ASSERT_TRUE(peer.WaitUntilSent());
  ASSERT_TRUE(WaitUntil([&] { return port.BytesWaiting() == 4; }));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(DataPacketTest, BytesBeforeEnablingAreNotPartOfAStart) {
  TDataPacket ack0("ack0");
  ack0.SetStartString(Hex("1030"));
  ack0.SetComPort(&port);
  log.Watch(ack0);
  peer.Send(Hex("1030"));
  ASSERT_TRUE(WaitUntil([&] { return port.BytesWaiting() == 2; }));
  ack0.Enable();
  TPtyPeer::Pump(3 * kTickMs);
  EXPECT_TRUE(log.events.empty()) << "a late answer to an earlier question";
  peer.Send(Hex("1030"));
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
  EXPECT_EQ(log.events[0], "ack0:1030");
  EXPECT_EQ(port.BytesWaiting(), 0) << "the stray bytes before the start went with it";
}

// Two frames back to back in one read, the block packet re-armed by the
// handler of the first: a plain enable leaves the second to stray bytes (it
// came before the packet was armed); armed behind the last packet, the second
// frame is taken, also when the handler let messages run first (the port has
// passed over the second frame meanwhile), and bytes taken before stay taken.
TEST_F(DataPacketTest, ArmedBehindTheLastPacketTakesTheFrameRightBehindIt) {
  const QByteArray first = DleFrame(Hex("0130"));
  const QByteArray second = DleFrame(Hex("0131"));
  struct Case {
    const char* name;
    bool behind;
    bool pumps;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"plain enable", false, false, {"blk:" + first.toHex().toStdString()}},
      {"behind", true, false, {"blk:" + first.toHex().toStdString(), "blk:" + second.toHex().toStdString()}},
      {"behind, after messages ran", true, true,
       {"blk:" + first.toHex().toStdString(), "blk:" + second.toHex().toStdString()}},
  };
  SetUpBlock(20);
  for (const Case& c : cases) {
    log.events.clear();
    port.FlushInBuffer();
    bool rearmed = false;
    blk.OnPacket = [&](const QByteArray& data) {
      log.events.push_back("blk:" + data.toHex().toStdString());
      if (rearmed) return;
      rearmed = true;
      if (c.pumps) TPtyPeer::Pump(3 * kTickMs);
      if (c.behind)
        blk.EnableBehindLast();
      else
        blk.Enable();
    };
    blk.Enable();
    peer.Send(first + second);
    ASSERT_TRUE(peer.WaitUntilSent()) << c.name;
    TPtyPeer::Pump(6 * kTickMs);
    EXPECT_EQ(log.events, c.events) << c.name;
    blk.Disable();
  }
  // What a packet took before is never handed out again.
  log.events.clear();
  blk.OnPacket = [&](const QByteArray& data) { log.events.push_back("blk:" + data.toHex().toStdString()); };
  blk.EnableBehindLast();
  TPtyPeer::Pump(3 * kTickMs);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(DataPacketTest, SeveralPacketsArmedAtOnceTakeTheirOwnBytesInArrivalOrder) {
  TDataPacket eot("eot"), enq("enq"), ack0("ack0"), ack1("ack1");
  eot.SetStartString(Hex("04"));
  enq.SetStartString(Hex("05"));
  ack0.SetStartString(Hex("1030"));
  ack1.SetStartString(Hex("1031"));
  SetUpBlock(20);
  for (TDataPacket* p : {&eot, &enq, &ack0, &ack1}) {
    p->SetComPort(&port);
    log.Watch(*p);
    p->Enable();
  }
  blk.Enable();
  // EOT and ENQ inside the frame belong to the frame; DLE "1" waits for its
  // second byte, split into another read.
  const QByteArray frame = DleFrame(Hex("0405100431"));
  peer.Send({{frame, 0}, {Hex("10"), 30}, {Hex("3104"), 30}});
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 3; }));
  EXPECT_EQ(log.events, (std::vector<std::string>{"blk:" + frame.toHex().toStdString(), "ack1:1031", "eot:04"}));
  EXPECT_TRUE(enq.Enabled());
  EXPECT_TRUE(ack0.Enabled());
}

TEST_F(DataPacketTest, LongerStartWinsOverAPacketThatStartsOnAnyByte) {
  // Fixed-size blocks that start on any byte, and a four-byte end packet
  // whose FF FF no block number ever begins with.
  TDataPacket data("data"), end("end");
  data.SetStartAnyByte();
  data.SetPacketSize(6);
  data.SetTimeout(2);
  end.SetStartString(Hex("ffff"));
  end.SetPacketSize(4);
  for (TDataPacket* p : {&data, &end}) {
    p->SetComPort(&port);
    log.Watch(*p);
  }
  struct Case {
    QByteArray onLine;
    std::string event;
  };
  const Case cases[] = {
      {Hex("0100aabbccdd"), "data:0100aabbccdd"},
      {Hex("ffff0002"), "end:ffff0002"},
      {Hex("fe00ffff0102"), "data:fe00ffff0102"},  // FF FF inside a block is data
  };
  for (const Case& c : cases) {
    log.events.clear();
    data.Enable();
    end.Enable();
    peer.Send(c.onLine);
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; })) << c.event;
    EXPECT_EQ(log.events[0], c.event);
    data.Disable();
    end.Disable();
  }
}

TEST_F(DataPacketTest, AStartPatternTakesAnyByteInItsWildcardPlaces) {
  // The first block of a fixed-size binary answer: three fixed bytes, one of
  // any value, then the rest up to its size; it stays off once taken.
  TDataPacket first("first");
  first.SetStartPattern(Hex("d906df") + "?");
  first.SetPacketSize(8);
  first.SetTimeout(3);
  first.SetComPort(&port);
  log.Watch(first);
  struct Case {
    QByteArray onLine;
    std::string event;  // empty: not a start, the bytes wait to be read
  };
  const Case cases[] = {
      {Hex("d906df000102aabb"), "first:d906df000102aabb"},
      {Hex("d906dfff0102aabb"), "first:d906dfff0102aabb"},
      {Hex("d906df3f0102aabb"), "first:d906df3f0102aabb"},  // the wildcard's own byte is any byte too
      {Hex("d906de000102aabb"), ""},
  };
  for (const Case& c : cases) {
    log.events.clear();
    first.Enable();
    peer.Send(c.onLine);
    if (c.event.empty()) {
      // The bytes are read as they come in, none of them taken by the packet.
      QByteArray read;
      ASSERT_TRUE(WaitUntil([&] {
        read += port.ReadAll();
        return read.size() >= c.onLine.size();
      }));
      EXPECT_TRUE(log.events.empty());
      EXPECT_EQ(read, c.onLine);
      first.Disable();
      continue;
    }
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; })) << c.event;
    EXPECT_EQ(log.events[0], c.event);
    EXPECT_FALSE(first.Enabled()) << "a packet taken is not armed again by itself";
  }
}

TEST_F(DataPacketTest, SizeAndEndStringPacketsOfTheFramedScale) {
  // SOH ... ETX and one check byte; the check byte may itself be ETX.
  TDataPacket frame("frame"), ack("ack"), sized("sized");
  frame.SetStartString(Hex("01"));
  frame.SetEndString(Hex("03"), 1);
  ack.SetStartString(Hex("06"));
  sized.SetStartString(Hex("d906df"));
  sized.SetPacketSize(8);
  for (TDataPacket* p : {&frame, &ack, &sized}) {
    p->SetComPort(&port);
    log.Watch(*p);
  }
  frame.Enable();
  ack.Enable();
  peer.Send({{Hex("0130310203"), 0}, {Hex("03") + Hex("06"), 30}});
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 2; }));
  EXPECT_EQ(log.events, (std::vector<std::string>{"frame:013031020303", "ack:06"}));

  log.events.clear();
  sized.Enable();
  peer.Send({{Hex("d906df0001"), 0}, {Hex("0203"), 30}, {Hex("04aa"), 30}});
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
  EXPECT_EQ(log.events[0], "sized:d906df0001020304");
  ASSERT_TRUE(WaitUntil([&] { return port.BytesWaiting() == 1; })) << "the byte after the size waits";
  EXPECT_EQ(port.ReadAll(), Hex("aa"));
}

TEST_F(DataPacketTest, MatchesCaseSensitivelyUnlessToldOtherwise) {
  TDataPacket ok("ok");
  ok.SetStartString("OK");
  ok.SetComPort(&port);
  log.Watch(ok);
  ok.Enable();
  peer.Send("ok");
  ASSERT_TRUE(WaitUntil([&] { return port.BytesWaiting() == 2; }));
  EXPECT_TRUE(log.events.empty());
  ok.SetIgnoreCase(true);
  ok.Disable();
  ok.Enable();
  peer.Send("oK");
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
  EXPECT_EQ(log.events[0], "ok:6f4b");
}

TEST_F(DataPacketTest, AHandlerThatPumpsGetsTheNextPacketNestedAndInOrder) {
  TDataPacket first("first"), second("second");
  first.SetStartString("A");
  second.SetStartString("B");
  first.SetComPort(&port);
  second.SetComPort(&port);
  log.Watch(second);
  first.OnPacket = [&](const QByteArray&) {
    log.events.push_back("first:begin");
    second.Enable();
    peer.Send("B");
    // A pause that lets messages run, as the link's handlers do.
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 2; }));
    log.events.push_back("first:end");
  };
  first.Enable();
  peer.Send("A");
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 3; }));
  EXPECT_EQ(log.events, (std::vector<std::string>{"first:begin", "second:42", "first:end"}));
}

TEST_F(DataPacketTest, LineEventsRunDuringAPauseWithMessagesOnly) {
  TDataPacket eot("eot");
  eot.SetStartString(Hex("04"));
  eot.SetComPort(&port);
  log.Watch(eot);
  for (const bool withMessages : {false, true}) {
    log.events.clear();
    eot.Enable();
    peer.Send(Hex("04"));  // on the line within the pause, which follows at once
    DelayTicks(2, withMessages);
    EXPECT_EQ(log.size(), withMessages ? 1u : 0u) << withMessages;
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
  }
}

TEST_F(DataPacketTest, AHandlerMayDestroyThePortAndItsPackets) {
  auto owned = std::make_unique<TComPort>();
  auto a = std::make_unique<TDataPacket>("a");
  auto b = std::make_unique<TDataPacket>("b");
  port.Close();
  owned->SetDevicePath(peer.SlavePath());
  owned->Open();
  a->SetStartString("A");
  b->SetStartString("B");
  a->SetComPort(owned.get());
  b->SetComPort(owned.get());
  bool bFired = false;
  b->OnPacket = [&](const QByteArray&) { bFired = true; };
  a->OnPacket = [&](const QByteArray&) {
    a.reset();
    owned.reset();
  };
  a->Enable();
  b->Enable();
  peer.Send("AB");
  ASSERT_TRUE(WaitUntil([&] { return !owned; }));
  TPtyPeer::Pump(20);
  EXPECT_FALSE(bFired);
  b.reset();
}

TEST_F(DataPacketTest, ExceptionsOfHandlersGoToThePortsHandler) {
  TDataPacket p("p");
  p.SetStartString("X");
  p.SetComPort(&port);
  p.OnPacket = [](const QByteArray&) { throw ESerialError("from the handler"); };
  QString caught;
  port.OnHandlerException = [&](const std::exception& e) { caught = QString::fromUtf8(e.what()); };
  p.Enable();
  peer.Send("X");
  ASSERT_TRUE(WaitUntil([&] { return !caught.isEmpty(); }));
  EXPECT_EQ(caught, "from the handler");
}

TEST_F(DataPacketTest, StrayBytesWaitUntilReadAndOverflowTheInputBufferOnce) {
  std::vector<int> codes;
  QObject::connect(&port, &TComPort::LineError, [&](int code, bool) { codes.push_back(code); });
  port.SetInputBufferSize(10);
  peer.Send("0123456789abcdefghij");
  ASSERT_TRUE(peer.WaitUntilSent());
  ASSERT_TRUE(WaitUntil([&] { return !codes.empty(); }));
  TPtyPeer::Pump(20);
  EXPECT_EQ(codes, std::vector<int>{leBufferOverrun});
  EXPECT_EQ(port.BytesWaiting(), 10);
  EXPECT_EQ(port.Read(4), "abcd") << "the oldest bytes were dropped";
  EXPECT_EQ(port.ReadAll(), "efghij");
  EXPECT_EQ(port.BytesWaiting(), 0);
}

TEST(DataPacket, EnablingWithoutAStartIsRefused) {
  TDataPacket p("nothing");
  EXPECT_THROW(p.Enable(), ESerialError);
  EXPECT_THROW(p.SetPacketSize(0), ESerialError);
  EXPECT_THROW(p.SetEndString(QByteArray()), ESerialError);
  EXPECT_FALSE(p.Enabled());
}

}  // namespace
