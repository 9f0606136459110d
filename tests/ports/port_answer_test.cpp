// The port a port answer names, and the environment variables that name its device.
#include "ports/port_answer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

namespace kaldor {
namespace {

// Codes 0 to 3 are parallel, with 0 naming PRN; a serial code is its speed, plus 50 for COM2, plus
// 0, 1 or 2 for the data format, so 2451 is 2400 + 50 + 1: COM2 at 2400 baud, 7 data bits, odd
// parity.
TEST(PortAnswer, NamesThePortAndTheLineSettings) {
  struct Case {
    std::int32_t port;
    PortKind kind;
    const char* name;
    const char* serial;  // describe_serial_settings, for serial lines
  };
  const Case cases[] = {
      {0, PortKind::parallel, "PRN", ""},
      {1, PortKind::parallel, "LPT1", ""},
      {3, PortKind::parallel, "LPT3", ""},
      {300, PortKind::serial, "COM1", "300 baud, 8 data bits, no parity"},
      {301, PortKind::serial, "COM1", "300 baud, 7 data bits, odd parity"},
      {1202, PortKind::serial, "COM1", "1200 baud, 7 data bits, even parity"},
      {9600, PortKind::serial, "COM1", "9600 baud, 8 data bits, no parity"},
      {350, PortKind::serial, "COM2", "300 baud, 8 data bits, no parity"},
      {4850, PortKind::serial, "COM2", "4800 baud, 8 data bits, no parity"},
      {2451, PortKind::serial, "COM2", "2400 baud, 7 data bits, odd parity"},
      {9652, PortKind::serial, "COM2", "9600 baud, 7 data bits, even parity"},
      // No device can be named for the screens, nor for the code never offered.
      {10, PortKind::none, "", ""},
      {93, PortKind::none, "", ""},
      {99, PortKind::none, "", ""},
      {4, PortKind::none, "", ""},
  };
  for (const Case& c : cases) {
    const PortAnswer answer = port_answer(c.port);
    EXPECT_EQ(answer.kind, c.kind) << c.port;
    EXPECT_EQ(answer.name, c.name) << c.port;
    // Only serial answers carry line settings, so the serial column is checked for them alone.
    if (c.kind == PortKind::serial) {
      EXPECT_EQ(describe_serial_settings(answer.serial), c.serial) << c.port;
    }
  }
}

TEST(PortAnswer, EverySerialCodeIsItsSpeedPlusComTwoPlusItsDataFormat) {
  // Every code that port_answer calls serial must split back into its parts: 9652 gives 9600 baud,
  // COM2 and even parity, and 9600 + 50 + 2 is 9652; data bits are 8 only with no parity.
  for (std::int32_t port = 0; port <= 10000; ++port) {
    const PortAnswer answer = port_answer(port);
    if (answer.kind != PortKind::serial) continue;
    const SerialSettings& line = answer.serial;
    const std::int32_t format = line.parity == Parity::none  ? 0
                                : line.parity == Parity::odd ? 1
                                                             : 2;
    EXPECT_EQ(line.speed + (answer.name == "COM2" ? 50 : 0) + format, port);
    EXPECT_EQ(line.data_bits, format == 0 ? 8 : 7) << port;
  }
}

TEST(PortDevicesFromEnvironment, ReadsTheSixVariablesAndSkipsEmptyOnes) {
  const char* names[] = {"KALDOR_PRN",  "KALDOR_LPT1", "KALDOR_LPT2",
                         "KALDOR_LPT3", "KALDOR_COM1", "KALDOR_COM2"};
  // All six variables are cleared first so values from the shell cannot reach the result, and
  // cleared again straight after reading so none stays set, whatever the checks find.
  for (const char* name : names) unsetenv(name);
  setenv("KALDOR_LPT2", "/dev/usb/lp0", 1);
  setenv("KALDOR_COM2", "/dev/ttyUSB1", 1);
  // A variable set to the empty string counts as naming no device.
  setenv("KALDOR_COM1", "", 1);
  const PortDevices devices = port_devices_from_environment();
  for (const char* name : names) unsetenv(name);
  EXPECT_EQ(devices, (PortDevices{{"LPT2", "/dev/usb/lp0"}, {"COM2", "/dev/ttyUSB1"}}));
  EXPECT_EQ(port_variable("COM2"), "KALDOR_COM2");
}

// A note appears only when some port has a device but the answered one does not; the second case
// gives COM1, PRN and LPT2, yet the note names them as PRN, LPT2 and COM1, and code 5 is said to
// name no port.
TEST(UnusedPortDevices, ANoteWhenOnlyOtherPortsHaveADevice) {
  struct Case {
    std::int32_t port;
    PortDevices devices;
    const char* note;  // "" for none
  };
  const Case cases[] = {
      {1,
       {{"COM1", "/dev/ttyUSB0"}},
       "KALDOR_COM1 names a device for another port, but the port answered is 1 (LPT1, named "
       "by KALDOR_LPT1, which is not set): the pages go to their files only"},
      {9650,
       {{"COM1", "/dev/ttyUSB0"}, {"PRN", "/dev/lp0"}, {"LPT2", "p.prn"}},
       "KALDOR_PRN, KALDOR_LPT2 and KALDOR_COM1 name devices for other ports, but the port "
       "answered is 9650 (COM2, named by KALDOR_COM2, which is not set): the pages go to their "
       "files only"},
      {5,
       {{"PRN", "/dev/lp0"}},
       "KALDOR_PRN names a device for another port, but the port answered is 5, which names no "
       "port: the pages go to their files only"},
      // The port's own device is named, or none is.
      {9600, {{"COM1", "/dev/ttyUSB0"}, {"LPT1", "/dev/lp0"}}, ""},
      {0, {}, ""},
  };
  for (const Case& c : cases) {
    // value_or turns a missing note into the empty string the table uses for none.
    EXPECT_EQ(unused_port_devices_note(port_answer(c.port), c.devices).value_or(""), c.note)
        << c.port;
  }
}

}  // namespace
}  // namespace kaldor
