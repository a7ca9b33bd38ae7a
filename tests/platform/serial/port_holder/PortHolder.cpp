// Another program holding a serial device: opens it, prints "OPEN" and keeps
// it open until its standard input closes.
//   serial_port_holder <device>

#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "platform/serial/ComPort.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QCoreApplication app(argc, argv);
  TComPort port;
  port.SetDevicePath(QString::fromLocal8Bit(argv[1]));
  try {
    port.Open();
  } catch (const std::exception& e) {
    std::fprintf(stdout, "FAILED %s\n", e.what());
    return 1;
  }
  std::fputs("OPEN\n", stdout);
  std::fflush(stdout);
  char buffer[64];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  port.Close();
  return 0;
}
