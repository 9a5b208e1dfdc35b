#include "devices/ULapZ.h"

#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A link whose four handlers write what they receive into one event list.
struct LapZFixture
{
    TFakeSerialTransport transport;
    TFakeNotifier notifier;
    TLapZ lapz{transport, notifier};
    QStringList events;

    LapZFixture()
    {
        lapz.OnPassage = [this](int id, int time) { events << u"P %1 %2"_s.arg(id).arg(time); };
        lapz.OnValue = [this](int value) { events << u"U %1"_s.arg(value); };
        lapz.OnIdRead = [this](int id) { events << u"read %1"_s.arg(id); };
        lapz.OnIdWritten = [this](int id) { events << u"written %1"_s.arg(id); };
    }
};

struct ParserCase
{
    const char* name;
    std::vector<QByteArray> arrivals;
    // The events of each arrival, in order.
    std::vector<QStringList> expected;
    QByteArray remaining;
};

TEST(LapZParser, DecodesFramesAsTheyArrive)
{
    const ParserCase cases[] = {
        {"passage", {"#P0A0003E8$"}, {{u"P 10 1000"_s}}, ""},
        {"frame split over two arrivals", {"#P0A00", "03E8$"}, {{}, {u"P 10 1000"_s}}, ""},
        {"two frames in one arrival", {"#H05$#P0500012C$"}, {{u"read 5"_s, u"P 5 300"_s}}, ""},
        {"stray characters before a frame", {"xy#J$"}, {{u"read -1"_s}}, ""},
        {"text without a $ waits untouched", {"xy#P0A"}, {{}}, "xy#P0A"},
        {"a $ alone also waits", {"ab$"}, {{}}, "ab$"},
        {"lower-case type letter is no frame", {"#p0a0003e8$"}, {{}}, ""},
        {"lower-case hexadecimal digits", {"#P0a0003e8$"}, {{u"P 10 1000"_s}}, ""},
        {"empty frame", {"#$#J$"}, {{u"read -1"_s}}, ""},
        {"largest time", {"#PFFFFFFFF$"}, {{u"P 255 16777215"_s}}, ""},
        {"value frame", {"#U00ABCD$"}, {{u"U 43981"_s}}, ""},
        {"id written and write failed", {"#O2A$#N$"}, {{u"written 42"_s, u"written -1"_s}}, ""},
        {"non-hexadecimal digits count as 0", {"#P0G00Z3E8$"}, {{u"P 0 1000"_s}}, ""},
        {"unknown type dropped up to its $", {"#Z12$#J$"}, {{u"read -1"_s}}, ""},
        // The short frame takes the "$" into its field and the next frame's start with it.
        {"short frame eats the next one", {"#H5$#P0A0003E8$"}, {{u"read 80"_s}}, "$"},
        {"long frame leaves its tail as stray characters",
         {"#H0512$#J$"},
         {{u"read 5"_s, u"read -1"_s}},
         ""},
        {"a second # makes the frame unknown", {"##J$#J$"}, {{u"read -1"_s}}, ""},
        {"incomplete frame after a complete one waits",
         {"#J$#P0A", "0003E8$"},
         {{u"read -1"_s}, {u"P 10 1000"_s}},
         ""},
        {"stray bytes alone wait for a frame", {"\x01\xff", "#J$"}, {{}, {u"read -1"_s}}, ""},
    };
    for (const ParserCase& c : cases) {
        SCOPED_TRACE(c.name);
        LapZFixture f;
        ASSERT_EQ(c.arrivals.size(), c.expected.size());
        for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
            f.events.clear();
            f.lapz.Receive(c.arrivals[i]);
            EXPECT_EQ(f.events, c.expected[i]) << "arrival " << i;
        }
        EXPECT_EQ(f.lapz.Buffer(), c.remaining);
    }
}

TEST(LapZParser, FrameWithoutHandlerIsStillConsumed)
{
    LapZFixture f;
    f.lapz.OnPassage = nullptr;
    f.lapz.OnValue = nullptr;
    f.lapz.OnIdRead = nullptr;
    f.lapz.OnIdWritten = nullptr;
    f.lapz.Receive("#P0A0003E8$#U000001$#H05$#J$#O05$#N$");
    EXPECT_TRUE(f.lapz.Buffer().isEmpty());

    int reads = 0;
    f.lapz.OnIdRead = [&](int) { ++reads; };
    f.lapz.Receive("#J$");
    EXPECT_EQ(reads, 1);
}

TEST(LapZParser, FailingHandlerLosesOnlyItsOwnFrame)
{
    LapZFixture f;
    QStringList passages;
    f.lapz.OnPassage = [&](int id, int time) {
        if (id == 1)
            throw std::runtime_error("window gone");
        passages << u"%1 %2"_s.arg(id).arg(time);
    };
    f.lapz.Receive("#P01000001$#P02000002$");
    EXPECT_EQ(passages, QStringList{u"2 2"_s});
    f.lapz.Receive("#P03000003$");
    EXPECT_EQ(passages, (QStringList{u"2 2"_s, u"3 3"_s}));
    EXPECT_TRUE(f.lapz.Buffer().isEmpty());
}

TEST(LapZParser, HandlerMayReplaceItselfWhileRunning)
{
    LapZFixture f;
    QStringList seen;
    f.lapz.OnPassage = [&](int id, int) {
        seen << u"first %1"_s.arg(id);
        f.lapz.OnPassage = [&](int next, int) { seen << u"second %1"_s.arg(next); };
    };
    f.lapz.Receive("#P01000001$#P02000002$");
    EXPECT_EQ(seen, (QStringList{u"first 1"_s, u"second 2"_s}));
}

TEST(LapZParser, HexadecimalFields)
{
    const struct
    {
        QByteArray field;
        int value;
    } cases[] = {{"0A", 10}, {"ff", 255}, {"FFFFFF", 16777215}, {"", 0},
                 {"5$", 80}, {"g1", 1},   {"0003E8", 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(HexField(c.field), c.value) << c.field.constData();
}

} // namespace
