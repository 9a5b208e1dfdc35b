/*
 * Feeds raw bytes to TLapZ::Receive and checks two results: the signals that come out and the
 * bytes that stay in Buffer. LapZFixture turns the four signals into one list of texts, so a
 * comparison also covers the order between different kinds of frame. The tests go from well-formed
 * and broken frames, through absent or throwing listeners, to long runs of noise. Each case builds
 * its own link, because bytes left from an earlier case would change how the next ones are
 * decoded.
 */
#include "devices/ULapZ.h"

#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/LogLines.h"
#include "fakes/QtPrinters.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A link whose four signals write what they receive into one event list.
struct LapZFixture
{
    // The link is built from transport and notifier, so both stand before it: members are
    // constructed in this order and destroyed in reverse, which lets the two outlive the link.
    TFakeSerialTransport transport;
    TFakeNotifier notifier;
    TLapZ lapz{transport, notifier};
    QStringList events;

    // The connections capture this, so a fixture must stay where it was built and not be copied or
    // moved.
    LapZFixture()
    {
        QObject::connect(&lapz, &TLapZ::Passage,
                         [this](int id, int time) { events << u"P %1 %2"_s.arg(id).arg(time); });
        QObject::connect(&lapz, &TLapZ::Valeur,
                         [this](int value) { events << u"U %1"_s.arg(value); });
        QObject::connect(&lapz, &TLapZ::IdLu, [this](int id) { events << u"read %1"_s.arg(id); });
        QObject::connect(&lapz, &TLapZ::IdEcrit,
                         [this](int id) { events << u"written %1"_s.arg(id); });
    }
};

// One row of the decoding table. arrivals and expected run in parallel: expected[i] holds only the
// events that arrival i sets off, so a frame completed by the second arrival has an empty list
// first.
struct ParserCase
{
    const char* name;
    std::vector<QByteArray> arrivals;
    // The events of each arrival, in order.
    std::vector<QStringList> expected;
    // Compared once, after the last arrival; what waits between two arrivals shows only through
    // the later events.
    QByteArray remaining;
};

TEST(LapZParser, DecodesFramesAsTheyArrive)
{
    // A passage carries two hexadecimal digits of id and six of time: in #P0A0003E8$, 0A is 10 and
    // 0003E8 is 1000. #J$ is reported as read -1 and #N$ as written -1. The longest frame has 11
    // bytes, so a # whose eleventh byte is not yet a $ cannot start one: in #P0A0003E8x$ that byte
    // is x, and decoding resumes at the next #.
    const ParserCase cases[] = {
        {"passage", {"#P0A0003E8$"}, {{u"P 10 1000"_s}}, ""},
        {"frame split over two arrivals", {"#P0A00", "03E8$"}, {{}, {u"P 10 1000"_s}}, ""},
        {"two frames in one arrival", {"#H05$#P0500012C$"}, {{u"read 5"_s, u"P 5 300"_s}}, ""},
        {"stray characters before a frame", {"xy#J$"}, {{u"read -1"_s}}, ""},
        {"stray text goes at once, a frame start waits", {"xy#P0A"}, {{}}, "#P0A"},
        {"text without a # goes at once", {"ab$"}, {{}}, ""},
        {"lower-case type letter is no frame", {"#p0a0003e8$"}, {{}}, ""},
        {"lower-case hexadecimal digits", {"#P0a0003e8$"}, {{u"P 10 1000"_s}}, ""},
        {"empty frame", {"#$#J$"}, {{u"read -1"_s}}, ""},
        {"largest time", {"#PFFFFFFFF$"}, {{u"P 255 16777215"_s}}, ""},
        {"value frame", {"#U00ABCD$"}, {{u"U 43981"_s}}, ""},
        {"id written and write failed", {"#O2A$#N$"}, {{u"written 42"_s, u"written -1"_s}}, ""},
        {"a frame with a non-hexadecimal digit is dropped",
         {"#P0G00Z3E8$#J$"},
         {{u"read -1"_s}},
         ""},
        {"unknown type dropped up to its $", {"#Z12$#J$"}, {{u"read -1"_s}}, ""},
        {"a short frame is dropped alone", {"#H5$#P0A0003E8$"}, {{u"P 10 1000"_s}}, ""},
        {"a long frame is dropped", {"#H0512$#J$"}, {{u"read -1"_s}}, ""},
        {"a passage cut short is no passage", {"#P0A03E8$#N$"}, {{u"written -1"_s}}, ""},
        {"a second # makes the frame unknown", {"##J$#J$"}, {{u"read -1"_s}}, ""},
        {"incomplete frame after a complete one waits",
         {"#J$#P0A", "0003E8$"},
         {{u"read -1"_s}, {u"P 10 1000"_s}},
         ""},
        {"stray bytes alone wait for a frame", {"\x01\xff", "#J$"}, {{}, {u"read -1"_s}}, ""},
        {"longest frame waits for its $", {"#P0A0003E8", "$"}, {{}, {u"P 10 1000"_s}}, ""},
        // However the bytes arrive: a "$" beyond the longest frame closes no frame.
        {"a # with no $ within the longest frame starts none",
         {"#P0A0003E8x$#J$"},
         {{u"read -1"_s}},
         ""},
        {"the same, its $ arriving later", {"#P0A0003E8x", "$#J$"}, {{}, {u"read -1"_s}}, ""},
    };
    for (const ParserCase& c : cases) {
        SCOPED_TRACE(c.name);
        LapZFixture f;
        // Guards the index into expected below. A failed ASSERT leaves the whole test, so the
        // later rows are not run.
        ASSERT_EQ(c.arrivals.size(), c.expected.size());
        for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
            // Without this, events of an earlier arrival would be compared again with the next
            // one.
            f.events.clear();
            f.lapz.Receive(c.arrivals[i]);
            EXPECT_EQ(f.events, c.expected[i]) << "arrival " << i;
        }
        EXPECT_EQ(f.lapz.Buffer(), c.remaining);
    }
}

TEST(LapZParser, FrameWithoutListenerIsStillConsumed)
{
    LapZFixture f;
    // Null for signal, receiver and slot removes every connection made from the link's signals,
    // those of the fixture included.
    QObject::disconnect(&f.lapz, nullptr, nullptr, nullptr);
    f.lapz.Receive("#P0A0003E8$#U000001$#H05$#J$#O05$#N$");
    EXPECT_TRUE(f.lapz.Buffer().isEmpty());

    int reads = 0;
    QObject::connect(&f.lapz, &TLapZ::IdLu, [&](int) { ++reads; });
    f.lapz.Receive("#J$");
    // The first delivery already held two read replies, #H05$ and #J$. A count of 1 shows that
    // neither was kept back for the late listener.
    EXPECT_EQ(reads, 1);
}

// An exception from a listener must be caught frame by frame: the second frame lies in the same
// Receive call as the failing one and still has to be delivered. The log line quotes the whole
// frame, then the text of a standard exception or a fixed wording for any other thrown value.
TEST(LapZParser, FailingListenerIsLoggedAndLosesOnlyItsOwnFrame)
{
    const struct
    {
        const char* name;
        std::function<void()> fail;
        QString logged;
    } cases[] = {
        {"standard error", [] { throw std::runtime_error("window gone"); },
         u"LapZ : le traitement de la trame #P01000001$ a échoué : window gone"_s},
        {"anything else", [] { throw 42; },
         u"LapZ : le traitement de la trame #P01000001$ a échoué : erreur inconnue"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LapZFixture f;
        // Taken anew for each case, so the line logged by the first case does not count in the
        // second.
        const TLogMark log;
        QStringList passages;
        QObject::connect(&f.lapz, &TLapZ::Passage, [&](int id, int time) {
            // The throw comes before the append, so passage 1 leaves no trace in the list.
            if (id == 1)
                c.fail();
            passages << u"%1 %2"_s.arg(id).arg(time);
        });
        f.lapz.Receive("#P01000001$#P02000002$");
        EXPECT_EQ(passages, QStringList{u"2 2"_s});
        EXPECT_EQ(log.Since(), QStringList{c.logged});
        f.lapz.Receive("#P03000003$");
        EXPECT_EQ(passages, (QStringList{u"2 2"_s, u"3 3"_s}));
        EXPECT_TRUE(f.lapz.Buffer().isEmpty());
        // Still one line: the third frame was handled without a new failure.
        EXPECT_EQ(log.Since().size(), 1);
    }
}

// A noisy line never makes the buffer hold more than the longest frame (11 bytes) between
// arrivals, and a frame sent after the noise is still decoded, whole or in pieces.
TEST(LapZParser, BufferStaysBoundedUnderNoise)
{
    // A fixed seed repeats the same noise on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    // Gives 1 to 64 random bytes, drawing again whenever the byte is one of the excluded ones.
    const auto randomBytes = [&random](const QByteArray& without) {
        QByteArray bytes;
        const int size = std::uniform_int_distribution<int>(1, 64)(random);
        while (bytes.size() < size) {
            const char c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            if (!without.contains(c))
                bytes += c;
        }
        return bytes;
    };
    // None of these sources ever supplies both a # and a $, so no run of them can form a frame and
    // the event list must stay empty.
    const struct
    {
        const char* name;
        std::function<QByteArray()> noise;
    } cases[] = {
        {"bytes without #", [&] { return randomBytes("#"); }},
        {"bytes without $", [&] { return randomBytes("$"); }},
        {"# alone", [] { return QByteArray("#"); }},
        {"frame starts without $", [] { return QByteArray("#P0A0003E8"); }},
        {"a long run of # at once", [] { return QByteArray(5000, '#'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LapZFixture f;
        qsizetype longest = 0;
        // The arrivals all go to the same link, so bytes that were never dropped would pile up and
        // show in longest.
        for (int arrival = 0; arrival < 1000; ++arrival) {
            f.lapz.Receive(c.noise());
            longest = std::max(longest, f.lapz.Buffer().size());
        }
        // Ten bytes can still be a passage waiting for its $; an eleventh byte either closes the
        // frame or proves that it is none.
        EXPECT_LE(longest, 10);
        EXPECT_TRUE(f.events.isEmpty()) << f.events.join(u", "_s).toStdString();

        // The first frame after the noise has the full 11 bytes on purpose. With a leftover # in
        // front, its $ comes twelfth, out of reach of that #, so the real frame survives. A short
        // #J$ would become ##J$, which is dropped as unknown.
        f.lapz.Receive("#P0A0003E8$");
        f.lapz.Receive("#P0B00");
        // Completes id 0B, which is 11, and time 0007D0, which is 2000.
        f.lapz.Receive("07D0$");
        EXPECT_EQ(f.events, (QStringList{u"P 10 1000"_s, u"P 11 2000"_s}));
    }
}

// HexField does not reject anything: a character that is no hexadecimal digit counts as 0 but
// keeps its place. "5$" gives 5 * 16 + 0 = 80, "g1" gives 0 * 16 + 1 = 1, and an empty field gives
// 0. Refusing a malformed frame is therefore not its task.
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
