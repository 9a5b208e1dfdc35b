/*
 * Checks the numbering of serial ports from a bare list of names, and the lookup that turns a
 * chosen number back into a device path.
 */
#include "devices/USerialTransport.h"

#include "fakes/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// GoogleTest finds this by argument-dependent lookup, so it stays out of the anonymous namespace
// below.
void PrintTo(const TSerialPortEntry& port, std::ostream* os)
{
    *os << port.Numero << ' ' << port.Device.toStdString();
}

namespace {

TEST(SerialPorts, AdaptersComeFirstThenNamesInNumericOrder)
{
    // ttyS1, ttyUSB0, ttyS0 gives the USB adapter 1, then ttyS0 2 and ttyS1 3. COM names keep
    // their own number, so COM4 stays 4 even as the second entry.
    const struct
    {
        QStringList names;
        QList<TSerialPortEntry> expected;
    } cases[] = {
        {{}, {}},
        {{u"ttyS0"_s}, {{1, u"/dev/ttyS0"_s}}},
        {{u"ttyS1"_s, u"ttyUSB0"_s, u"ttyS0"_s},
         {{1, u"/dev/ttyUSB0"_s}, {2, u"/dev/ttyS0"_s}, {3, u"/dev/ttyS1"_s}}},
        {{u"ttyUSB10"_s, u"ttyACM0"_s, u"ttyUSB2"_s},
         {{1, u"/dev/ttyACM0"_s}, {2, u"/dev/ttyUSB2"_s}, {3, u"/dev/ttyUSB10"_s}}},
        {{u"COM4"_s, u"COM1"_s}, {{1, u"COM1"_s}, {4, u"COM4"_s}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberSerialPorts(c.names), c.expected) << c.names.join(u' ').toStdString();
    }
}

TEST(SerialPorts, DeviceOfPortNumber)
{
    const QList<TSerialPortEntry> ports{{1, u"/dev/ttyUSB0"_s}, {2, u"/dev/ttyS0"_s}};
    EXPECT_EQ(DeviceOfPort(ports, 2), u"/dev/ttyS0"_s);
    EXPECT_TRUE(DeviceOfPort(ports, 3).isEmpty());
    EXPECT_TRUE(DeviceOfPort(ports, 0).isEmpty());
}

} // namespace
