// The LapZ link on a real pseudo-terminal, with lapz-sim as the receiver.
#include "devices/ULapZ.h"
#include "devices/UQtSerialTransport.h"
#include "fakes/WaitFor.h"

#include "fakes/FakeNotifier.h"
#include "fakes/QtPrinters.h"
#include "fakes/SimulateurLapZ.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Simulator = TSimulateurLapZ;

// A link on a real serial transport, with the passages, ids read and ids written kept in separate
// lists. The order between replies of different kinds is therefore not recorded.
struct PtyFixture
{
    QTemporaryDir dir;
    TQtSerialTransport transport;
    TFakeNotifier notifier;
    TLapZ lapz{transport, notifier};
    QStringList passages;
    QList<int> idsRead;
    QList<int> idsWritten;

    PtyFixture()
    {
        QObject::connect(&lapz, &TLapZ::Passage,
                         [this](int id, int time) { passages << u"%1 %2"_s.arg(id).arg(time); });
        QObject::connect(&lapz, &TLapZ::IdLu, [this](int id) { idsRead << id; });
        QObject::connect(&lapz, &TLapZ::IdEcrit, [this](int id) { idsWritten << id; });
    }

    // Writes the script for the simulator and returns its path. The file is closed when the
    // function returns, so its content is complete before a simulator is started on it. The name
    // is fixed: a second call on the same fixture replaces the first script.
    QString Script(const QByteArray& text)
    {
        QFile file(dir.filePath(u"script.txt"_s));
        // A short write counts as a failure too, since a truncated script would only show later as
        // missing passages.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            throw std::runtime_error("cannot write the script");
        return file.fileName();
    }
};

TEST(LapZPty, ScriptedPassagesArriveOnceEachInOrder)
{
    // Each line gives the time first and then the id, while the recorded text has the id first:
    // "45 255" is expected as "255 45". Ids 0 and 255 are the two ends of what two hexadecimal
    // digits can hold, and 20 ms occurs twice to check the order of equal times.
    const QByteArray script = "# ms id\n"
                              "10 1\n20 2\n20 3\n45 255\n60 0\n80 10\n"
                              "95 1\n110 2\n130 3\n150 255\n170 0\n200 10\n";
    const QStringList expected{u"1 10"_s,  u"2 20"_s,    u"3 20"_s,  u"255 45"_s,
                               u"0 60"_s,  u"10 80"_s,   u"1 95"_s,  u"2 110"_s,
                               u"3 130"_s, u"255 150"_s, u"0 170"_s, u"10 200"_s};
    // The same script is played plain, in pieces, with noise, and with both; the expected list
    // does not change. The seeds make each disturbed run repeatable.
    const QStringList variants[] = {
        {},
        {u"--split"_s, u"--seed"_s, u"3"_s},
        {u"--noise"_s, u"0.6"_s, u"--seed"_s, u"5"_s},
        {u"--split"_s, u"--noise"_s, u"0.8"_s, u"--seed"_s, u"11"_s},
    };
    for (const QStringList& variant : variants) {
        SCOPED_TRACE(variant.join(u' ').toStdString());
        PtyFixture f;
        // Declared after the fixture and so destroyed before it, while the directory it was given
        // still exists.
        Simulator sim(f.dir, QStringList{u"--script"_s, f.Script(script)} + variant);
        EXPECT_EQ(sim.Path(), sim.Link());
        f.lapz.SetDevice(sim.Path());
        f.lapz.Open();
        f.lapz.StartRace();
        // Waits for at least the expected number, so surplus passages end the wait as well and are
        // then caught by the exact comparison.
        EXPECT_TRUE(WaitFor([&] { return f.passages.size() >= expected.size(); }));
        // Nothing more arrives after the last passage.
        WaitFor([] { return false; }, 100);
        EXPECT_EQ(f.passages, expected);
        EXPECT_TRUE(f.notifier.Affiches().empty());
        f.lapz.StopRace();
    }
}

// Reads the held id, writes another and reads again: 5 and then 171 shows that the write changed
// what the receiver holds.
TEST(LapZPty, ReadsAndWritesTransponderIds)
{
    PtyFixture f;
    Simulator sim(f.dir, {u"--held"_s, u"5"_s, u"--split"_s, u"--noise"_s, u"0.5"_s});
    f.lapz.SetDevice(sim.Path());
    f.lapz.Open();
    f.lapz.RequestId();
    ASSERT_TRUE(WaitFor([&] { return f.idsRead.size() == 1; }));
    // Each command waits for the reply to the one before, so the second read cannot overtake the
    // write.
    f.lapz.WriteId(171);
    ASSERT_TRUE(WaitFor([&] { return f.idsWritten.size() == 1; }));
    f.lapz.RequestId();
    ASSERT_TRUE(WaitFor([&] { return f.idsRead.size() == 2; }));
    EXPECT_EQ(f.idsRead, (QList<int>{5, 171}));
    EXPECT_EQ(f.idsWritten, QList<int>{171});

    PtyFixture failing;
    // Started without --held, so it has no transponder to read, and it refuses writes: both
    // replies come back as -1.
    Simulator refusing(failing.dir, {u"--write-fails"_s});
    failing.lapz.SetDevice(refusing.Path());
    failing.lapz.Open();
    // Both commands go out without a wait in between, so two requests can be pending at the same
    // time.
    failing.lapz.RequestId();
    failing.lapz.WriteId(3);
    ASSERT_TRUE(WaitFor([&] { return failing.idsWritten.size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return failing.idsRead.size() == 1; }));
    EXPECT_EQ(failing.idsRead, QList<int>{-1});
    EXPECT_EQ(failing.idsWritten, QList<int>{-1});
}

TEST(LapZPty, StopRaceJustBeforeCloseReachesTheReceiver)
{
    PtyFixture f;
    Simulator sim(f.dir, {u"--cars"_s, u"1"_s, u"--lap-ms"_s, u"10"_s});
    f.lapz.SetDevice(sim.Path());
    f.lapz.Open();
    f.lapz.StartRace();
    // A first passage proves that the receiver is timing; otherwise silence after the stop would
    // prove nothing.
    ASSERT_TRUE(WaitFor([&] { return !f.passages.isEmpty(); }));
    // The test does not wait between these two calls, so a stop command not yet written out must
    // not be lost when the port closes.
    f.lapz.StopRace();
    f.lapz.Close();

    // A receiver still timing would have sent about fifteen passages by now; one or two sent
    // before the stop command may still wait in the terminal.
    f.lapz.Open();
    f.passages.clear();
    WaitFor([] { return false; }, 150);
    EXPECT_LE(f.passages.size(), 2) << f.passages.join(u", "_s).toStdString();
}

TEST(LapZPty, ReceiverThatDisappearsClosesTheLinkWithOneMessage)
{
    PtyFixture f;
    // Held by pointer so that the test can replace the simulator while the fixture and its link
    // live on.
    auto sim = std::make_unique<Simulator>(
        f.dir, QStringList{u"--cars"_s, u"2"_s, u"--lap-ms"_s, u"20"_s});
    f.lapz.SetDevice(sim->Path());
    f.lapz.Open();
    f.lapz.StartRace();
    ASSERT_TRUE(WaitFor([&] { return f.passages.size() >= 2; }));

    sim->Stop();
    // The link has to notice the loss and close by itself; the test does not call Close.
    ASSERT_TRUE(WaitFor([&] { return !f.lapz.IsOpen(); }));
    // Leaves time for a second message, which would break the count below.
    WaitFor([] { return false; }, 100);
    ASSERT_EQ(f.notifier.Affiches().size(), 1u);
    EXPECT_TRUE(f.notifier.Textes()[0].startsWith(u"Récepteur LapZ déconnecté"_s));
    // Stopping on a closed link must neither throw nor notify; the count of 1 at the end of the
    // test covers the second point.
    f.lapz.StopRace();
    EXPECT_THROW(f.lapz.Open(), ESerialError);

    // The receiver comes back: the link opens again and counts again.
    sim = std::make_unique<Simulator>(f.dir,
                                      QStringList{u"--cars"_s, u"1"_s, u"--lap-ms"_s, u"20"_s});
    // SetDevice is not called again, so the new simulator must be reachable under the same path as
    // the old one.
    f.lapz.Open();
    f.lapz.StartRace();
    // Passages from before the loss are still in the list, so only growth beyond this number
    // counts as new.
    const qsizetype before = f.passages.size();
    EXPECT_TRUE(WaitFor([&] { return f.passages.size() > before; }));
    EXPECT_EQ(f.notifier.Affiches().size(), 1u);
}

} // namespace
