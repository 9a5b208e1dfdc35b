#include "devices/UHidApi.h"
#include "devices/U_Wiimote.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<std::uint8_t> bytes)
{
    QByteArray b;
    for (const std::uint8_t v : bytes)
        b.append(static_cast<char>(v));
    return b;
}

TEST(HidDescriptor, LongestOutputReportWithItsIdByte)
{
    // Shaped like the Wiimote's: input reports, then output reports 0x11, 0x12 and 0x16.
    const QByteArray descriptor = Bytes({
        0x05, 0x01, 0x09, 0x05, 0xA1, 0x01,             // usage page, usage, collection
        0x85, 0x33, 0x75, 0x08, 0x95, 0x11, 0x81, 0x00, // input 0x33: 17 bytes
        0x85, 0x11, 0x95, 0x01, 0x91, 0x00,             // output 0x11: 1 byte
        0x85, 0x12, 0x95, 0x02, 0x91, 0x00,             // output 0x12: 2 bytes
        0x85, 0x16, 0x95, 0x15, 0x91, 0x00,             // output 0x16: 21 bytes
        0xC0,                                           // end collection
    });
    EXPECT_EQ(OutputReportLengthFromDescriptor(descriptor), 22);
}

TEST(HidDescriptor, FieldsOfOneReportAddUpAndPushPopRestoresTheGlobals)
{
    const QByteArray descriptor = Bytes({
        0x75, 0x01, 0x95, 0x05, 0x91, 0x02, // 5 bits
        0xA4,                               // push
        0x75, 0x08, 0x96, 0x00, 0x01,       // report count 256 on two bytes
        0x81, 0x02,                         // an input, not counted
        0xB4,                               // pop: 1 bit x 5
        0x95, 0x03, 0x91, 0x01,             // 3 more bits: 8 bits in all
    });
    EXPECT_EQ(OutputReportLengthFromDescriptor(descriptor), 2);
}

TEST(HidDescriptor, NoOutputOrTruncatedDescriptorGivesNothing)
{
    EXPECT_EQ(OutputReportLengthFromDescriptor({}), 0);
    EXPECT_EQ(OutputReportLengthFromDescriptor(Bytes({0x85, 0x33, 0x95, 0x11, 0x81, 0x00})), 0);
    EXPECT_EQ(OutputReportLengthFromDescriptor(Bytes({0x75, 0x08, 0x96, 0x01})), 0);
    EXPECT_EQ(OutputReportLengthFromDescriptor(Bytes({0xFE, 0x40, 0x01})), 0);
}

// This machine has no Wiimote and no /dev/hidraw: the real layer must say so at once.
TEST(HidApiDevice, WithoutADeviceNothingOpensNothingBlocksNothingWarns)
{
    THidApiDevice hid(Wiimote::OutputReportLength);
    int changes = 0;
    hid.OnDeviceChange = [&] { ++changes; };
    hid.Watch(Wiimote::VendorId, Wiimote::ProductId);
    if (hid.Open(Wiimote::VendorId, Wiimote::ProductId))
        GTEST_SKIP() << "a Wiimote is present";
    EXPECT_FALSE(hid.IsOpen());
    EXPECT_FALSE(hid.IsPluggedIn());
    EXPECT_EQ(hid.LastError().Code, 0);
    EXPECT_FALSE(hid.Write(Bytes({0x11, 0x00})));
    hid.TimerWatchTimer();
    EXPECT_EQ(changes, 0);

    TWiimote wiimote(hid);
    QStringList warnings;
    QObject::connect(&wiimote, &TWiimote::Avertissement,
                     [&](const QString& texte) { warnings << texte; });
    wiimote.Connect();
    wiimote.SetLeds(true, true, true, true, false);
    wiimote.SetUseIR(true);
    wiimote.TimerStatusTimer();
    wiimote.Disconnect();
    EXPECT_FALSE(wiimote.Connected());
    EXPECT_TRUE(warnings.isEmpty());
}

} // namespace
