// The receiver logic of lapz-sim, without a terminal.
#include "LapZSim.h"

#include "devices/ULapZ.h"

#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The parser expects a complete argument list, with the program name in first place.
QStringList Args(const QStringList& options)
{
    return QStringList{u"lapz-sim"_s} + options;
}

TEST(LapZSim, Options)
{
    QString error;
    const auto options =
        ParseSimOptions(Args({u"--cars"_s, u"8"_s, u"--lap-ms"_s, u"9000"_s, u"--jitter-ms"_s,
                              u"800"_s, u"--seed"_s, u"4"_s, u"--split"_s, u"--noise"_s, u"0.1"_s,
                              u"--held"_s, u"7"_s, u"--link"_s, u"/tmp/l"_s}),
                        error);
    // Stops the test before the empty optional would be dereferenced.
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->Cars, 8);
    EXPECT_EQ(options->LapMs, 9000);
    EXPECT_EQ(options->JitterMs, 800);
    EXPECT_EQ(options->Seed, 4u);
    EXPECT_TRUE(options->Split);
    EXPECT_DOUBLE_EQ(options->Noise, 0.1);
    EXPECT_EQ(options->Held, 7);
    EXPECT_EQ(options->Link, u"/tmp/l"_s);
    EXPECT_FALSE(options->WriteFails);

    // Out of range, not a number, a script together with car options, an unknown option and a
    // stray argument. Id 256 is refused because it does not fit in two hexadecimal digits.
    const QStringList refused[] = {
        {u"--cars"_s, u"0"_s},
        {u"--held"_s, u"256"_s},
        {u"--noise"_s, u"1.5"_s},
        {u"--lap-ms"_s, u"x"_s},
        {u"--script"_s, u"f"_s, u"--cars"_s, u"2"_s},
        {u"--unknown"_s},
        {u"extra"_s},
    };
    for (const QStringList& arguments : refused) {
        // Cleared each time, so a message left by the previous case cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(ParseSimOptions(Args(arguments), error)) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// The option values used here, 0 cars and noise 2, are out of range; asking for help or the
// version must still succeed.
TEST(LapZSim, HelpAndVersionStopBeforeTheOtherOptionsAreChecked)
{
    QString error;
    const auto help = ParseSimOptions(Args({u"--cars"_s, u"0"_s, u"-h"_s}), error);
    ASSERT_TRUE(help) << error.toStdString();
    EXPECT_TRUE(help->Help);
    const auto version = ParseSimOptions(Args({u"--version"_s, u"--noise"_s, u"2"_s}), error);
    ASSERT_TRUE(version) << error.toStdString();
    EXPECT_TRUE(version->Version);
    EXPECT_FALSE(version->Help);
    for (const QString& option : {u"--script FILE"_s, u"--jitter-ms J"_s, u"--seed S"_s,
                                  u"--write-fails"_s, u"-h, --help"_s})
        EXPECT_TRUE(SimHelp().contains(option)) << option.toStdString();
}

// Comments, blank lines and extra spaces are skipped, and the passages come out sorted by time
// although the file starts with 200. The bad lines are a missing id, an id above 255, a negative
// time, a third field and a word for a number.
TEST(LapZSim, Script)
{
    QString error;
    const auto passages = ParseSimScript("# comment\n\n200 3\n100 1\n  100   2 \n", error);
    ASSERT_TRUE(passages);
    EXPECT_EQ(*passages, (std::vector<TSimPassage>{{100, 1}, {100, 2}, {200, 3}}));
    for (const QByteArray bad : {"100\n", "100 256\n", "-1 2\n", "1 2 3\n", "a 1\n"}) {
        EXPECT_FALSE(ParseSimScript(bad, error)) << bad.constData();
        EXPECT_TRUE(error.startsWith(u"line 1"_s));
    }
}

// Joins the pending pieces, whatever their timing, and empties the simulator's own queue, so each
// check sees only what was produced since the last one.
QByteArray Drain(TLapZReceiverSim& sim)
{
    QByteArray bytes;
    for (const TSimPiece& piece : sim.Output())
        bytes += piece.Bytes;
    sim.Output().clear();
    return bytes;
}

// The second argument of Receive and the argument of Advance are the current time in ms, so the
// test drives the clock by hand.
TEST(LapZSim, AnswersCommandsAndPlaysTheScriptFromTheStart)
{
    std::mt19937 random(1);
    TScriptSource script({{0, 1}, {50, 0xAB}, {16777216 + 5, 2}});
    TSimOptions options;
    options.Held = 5;
    TLapZReceiverSim sim(options, script, random);

    sim.Advance(1000);
    EXPECT_TRUE(Drain(sim).isEmpty()) << "no passage before the start command";

    // The write command is cut in two, so #I2 has to wait for the A$ of the next call. The read
    // that follows it answers 2A, the id just written.
    sim.Receive("#G$#I2", 1000);
    EXPECT_EQ(Drain(sim), "#H05$");
    sim.Receive("A$#G$#S", 1000);
    EXPECT_EQ(Drain(sim), "#O2A$#H2A$");
    // Completes the start command at 2000, which becomes time 0 of the script: the passage at 50
    // is due at 2050 and must not appear at 2049.
    sim.Receive("$", 2000);
    sim.Advance(2049);
    EXPECT_EQ(Drain(sim), "#P01000000$");
    EXPECT_EQ(sim.NextPassageAt(), 2050);
    // The time field has 24 bits, so it starts again from 0 after 16777215: 16777216 + 5 is sent
    // as 000005.
    sim.Advance(2050 + 16777216);
    EXPECT_EQ(Drain(sim), "#PAB000032$#P02000005$");

    // A new start rewinds the script and its time origin, so the passage at 0 is sent again.
    sim.Receive("#S$", 50000000);
    sim.Advance(50000000);
    EXPECT_EQ(Drain(sim), "#P01000000$");
    // Later passages remain in the script, but after the stop none is sent and none is announced.
    sim.Receive("#F$", 50000000);
    sim.Advance(60000000);
    EXPECT_TRUE(Drain(sim).isEmpty());
    EXPECT_FALSE(sim.NextPassageAt());
}

TEST(LapZSim, NoTransponderAndFailedWrites)
{
    std::mt19937 random(1);
    TScriptSource none({});
    TSimOptions options;
    options.WriteFails = true;
    TLapZReceiverSim sim(options, none, random);
    sim.Receive("#G$#I05$", 0);
    EXPECT_EQ(Drain(sim), "#J$#N$");
}

// Eight cars with 9000 ms laps that vary by up to 800: two crossings of the same car lie 8200 to
// 9800 ms apart, and the first falls within the first lap time. Taken together, the crossings must
// never go back in time.
TEST(LapZSim, CarsLapAroundTheLapTime)
{
    std::mt19937 random(9);
    TCarsSource cars(8, 9000, 800, random);
    std::map<int, std::vector<std::int64_t>> crossings;
    std::int64_t last = 0;
    for (int i = 0; i < 800; ++i) {
        // Peek leaves the passage in place; only Pop below moves on to the next one.
        const TSimPassage passage = *cars.Peek();
        ASSERT_GE(passage.Ms, last);
        last = passage.Ms;
        crossings[passage.Id].push_back(passage.Ms);
        cars.Pop();
    }
    ASSERT_EQ(crossings.size(), 8u);
    for (const auto& [id, times] : crossings) {
        EXPECT_GE(id, 1);
        EXPECT_LE(id, 8);
        EXPECT_LT(times.front(), 9000);
        for (std::size_t i = 1; i < times.size(); ++i) {
            EXPECT_GE(times[i] - times[i - 1], 8200);
            EXPECT_LE(times[i] - times[i - 1], 9800);
        }
    }
}

// The passages a source gave away, in order.
class TRecordingSource : public TSimulatedCrossings
{
public:
    // Keeps a reference, so the wrapped source must outlive this object.
    explicit TRecordingSource(TSimulatedCrossings& source)
        : source_(source)
    {
    }
    void Restart() override { source_.Restart(); }
    std::optional<TSimPassage> Peek() const override { return source_.Peek(); }
    // Recording happens here and not in Peek, which may be called repeatedly for the same passage.
    // The passage is copied before the wrapped source drops it.
    void Pop() override
    {
        const TSimPassage passage = *source_.Peek();
        Given << u"%1 %2"_s.arg(passage.Id).arg(passage.Ms);
        source_.Pop();
    }

    QStringList Given;

private:
    TSimulatedCrossings& source_;
};

// Every passage sent with noise and in pieces reaches a link exactly once, in order.
TEST(LapZSim, NoiseAndSplitLoseNoPassage)
{
    // Three seeds give three different patterns of laps, noise and cuts, each repeatable.
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        TCarsSource cars(8, 900, 80, random);
        TRecordingSource source(cars);
        TSimOptions options;
        options.Split = true;
        options.Noise = 0.7;
        TLapZReceiverSim sim(options, source, random);

        TFakeSerialTransport transport;
        TFakeNotifier notifier;
        TLapZ lapz(transport, notifier);
        lapz.SetDevice(u"/dev/pts/9"_s);
        lapz.Open();
        QStringList received;
        QObject::connect(&lapz, &TLapZ::Passage,
                         [&](int id, int time) { received << u"%1 %2"_s.arg(id).arg(time); });
        int others = 0;
        QObject::connect(&lapz, &TLapZ::IdLu, [&](int) { ++others; });
        QObject::connect(&lapz, &TLapZ::IdEcrit, [&](int) { ++others; });
        QObject::connect(&lapz, &TLapZ::Valeur, [&](int) { ++others; });

        sim.Receive("#S$", 0);
        // Plays 100 seconds in steps of 10 ms. Even at the longest lap of 980 ms, eight cars make
        // over 800 passages. The times stay far below 16777216, so the time field does not wrap
        // and can be compared directly.
        for (std::int64_t now = 0; now < 100000; now += 10) {
            sim.Advance(now);
            // Pieces are delivered in order but without their delays, straight into the decoder of
            // the link.
            for (const TSimPiece& piece : sim.Output())
                transport.Deliver(piece.Bytes);
            sim.Output().clear();
        }
        // Makes sure that noise really was sent; without it the comparison below would prove
        // little.
        EXPECT_GT(sim.NoiseSent(), sim.FramesSent() / 2);
        EXPECT_EQ(source.Given.size(), sim.PassagesSent());
        EXPECT_GT(sim.PassagesSent(), 800);
        EXPECT_EQ(received, source.Given) << "seed " << seed;
        // Noise must not be taken for a frame of another kind either.
        EXPECT_EQ(others, 0);
    }
}

} // namespace
