// The packet matcher of a serial port: a few data packets of the kinds the
// link protocols arm are enabled on one port, and the input arrives as a
// byte stream in chunks, as a line delivers it. Every packet handed over must
// satisfy its own start and end; the matcher must never crash or hang.
//
// The input: one byte that chooses the packets armed, one byte that chooses
// the chunk size, then the bytes of the line.

#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/DataPacket.h"

namespace {

[[noreturn]] void Fail(const char* what, const TDataPacket& packet, const QByteArray& data) {
  std::fprintf(stderr, "packet %s: %s: %s\n", qPrintable(packet.Name()), what, data.toHex(' ').constData());
  std::abort();
}

bool SameByte(const TDataPacket& p, char a, char b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return p.IgnoreCase() ? lower(a) == lower(b) : a == b;
}

bool SameBytes(const TDataPacket& p, const QByteArray& data, qsizetype at, const QByteArray& expected,
               bool start = false) {
  if (at < 0 || at + expected.size() > data.size()) return false;
  for (qsizetype i = 0; i < expected.size(); ++i)
    if (!(start && p.StartByteIsAny(i)) && !SameByte(p, data.at(at + i), expected.at(i))) return false;
  return true;
}

// What a packet handed over must look like by its own settings.
void CheckPacket(const TDataPacket& p, const QByteArray& data) {
  if (data.isEmpty()) Fail("empty", p, data);
  const qsizetype start = p.StartsOnAnyByte() ? 1 : p.StartString().size();
  if (!p.StartsOnAnyByte() && !SameBytes(p, data, 0, p.StartString(), true))
    Fail("does not begin with its start", p, data);
  switch (p.End()) {
    case TDataPacket::TEnd::None:
      if (data.size() != start) Fail("longer than its start", p, data);
      break;
    case TDataPacket::TEnd::Size:
      if (data.size() != std::max<qsizetype>(p.PacketSize(), start)) Fail("not of its size", p, data);
      break;
    case TDataPacket::TEnd::String: {
      const qsizetype endAt = data.size() - p.TrailingBytes() - p.EndString().size();
      if (endAt < start || !SameBytes(p, data, endAt, p.EndString())) Fail("does not end with its end", p, data);
      // The first end string after the start ends the packet.
      for (qsizetype at = start; at < endAt; ++at)
        if (SameBytes(p, data, at, p.EndString())) Fail("runs past its first end", p, data);
      break;
    }
    case TDataPacket::TEnd::DleEtx: {
      // Ends at the first DLE ETX whose DLE is not the second of a pair, and one more byte.
      qsizetype at = start;
      qsizetype endAt = -1;
      while (at + 1 < data.size()) {
        if (data.at(at) == TDataPacket::kDle) {
          if (data.at(at + 1) == TDataPacket::kEtx) {
            endAt = at + 2;
            break;
          }
          at += 2;
        } else {
          ++at;
        }
      }
      if (endAt < 0 || data.size() != endAt + 1) Fail("does not end one byte after its DLE ETX", p, data);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  TFuzzProcess::Get();
  const uint8_t armed = data[0];
  const int chunk = 1 + data[1] % 64;
  const QByteArray line(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

  TComPort port;
  port.SetInputBufferSize(512);
  // The packets of the block protocol, of the switch boxes and of the Ma1535.
  TDataPacket frame("frame"), ack("ack"), nak("nak"), eot("eot"), any("any"), fixed("fixed"), text("text"),
      pattern("pattern");
  frame.SetStartString(QByteArray("\x10\x02", 2));
  frame.SetEndDleEtx();
  ack.SetStartString(QByteArray("\x10" "0", 2));
  nak.SetStartString(QByteArray("\x15", 1));
  eot.SetStartString(QByteArray("\x04", 1));
  any.SetStartAnyByte();
  any.SetPacketSize(1 + (armed >> 4));
  fixed.SetStartString(QByteArray("\x10" "1", 2));
  fixed.SetPacketSize(5);
  text.SetStartString("OK");
  text.SetEndString("\r\n", armed >> 7);
  text.SetIgnoreCase(true);
  pattern.SetStartPattern(QByteArray("\xD9\x06\xDF?", 4));
  pattern.SetPacketSize(8);
  TDataPacket* packets[] = {&frame, &ack, &nak, &eot, &any, &fixed, &text, &pattern};
  int handed = 0;
  for (int i = 0; i < 8; ++i) {
    TDataPacket& p = *packets[i];
    p.SetComPort(&port);
    // As a protocol does: each packet handed over is armed again for the next.
    p.OnPacket = [&p, &handed](const QByteArray& bytes) {
      CheckPacket(p, bytes);
      ++handed;
      p.Enable();
    };
    if (armed & (1 << i)) p.Enable();
  }
  for (qsizetype at = 0; at < line.size(); at += chunk) {
    port.Receive(line.mid(at, chunk));
    QCoreApplication::sendPostedEvents();
  }
  if (handed > line.size()) {
    std::fprintf(stderr, "%d packets from %lld bytes\n", handed, static_cast<long long>(line.size()));
    std::abort();
  }
  return 0;
}
