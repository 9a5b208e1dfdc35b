/*
 * Starts a child process, kills it at a random moment and checks what it left on the disk, for a
 * heat's journal and for a saved race. In the scripted heat test, a passage goes from the script
 * through the receiver simulator to the child, which journals it and reports it on its standard
 * output. Once the child is dead, the test compares the journal with the script and the reports,
 * replays it into an engine of its own and compares the results with those of an uninterrupted
 * run. The save test numbers each save and looks for that number in the file that remains. A kill
 * delay is counted from the child's first output, so the child must have reported before KillAfter
 * is called.
 */
#include "CrashRace.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatEngine.h"
#include "heat/UJournal.h"
#include "heat/UJournalFichier.h"
#include "heat/URejoue.h"
#include "model/UFichier.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Upper bound of each wait on a process, so that a child or simulator that hangs fails the test
// instead of blocking it.
constexpr int TimeoutMs = 15000;
// A passage is on the disk at most this long after it arrived.
constexpr std::int64_t DelaiJournalNs = 50'000'000;

int Trials()
{
    // Unset or empty gives 3 trials. A value that is no number reads as 0 and is raised to 1, as
    // is "-5", so the loops run at least once; "20" gives 20.
    const QByteArray value = qgetenv("KORV_KILL_TRIALS");
    return value.isEmpty() ? 3 : std::max(1, value.toInt());
}

std::int64_t MonotonicNs()
{
    using namespace std::chrono;
    // The child stamps its arrivals with the same steady clock. The two are subtracted from each
    // other, which needs a clock shared by the processes of one machine, not one that starts with
    // each process.
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Kills the process (SIGKILL, or TerminateProcess on Windows) after ms milliseconds of wall time
// and says when it went.
std::int64_t KillAfter(QProcess& process, int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Taken before the kill, so the child may still handle passages after this instant. They fall
    // on the late side of the limit and are not demanded of the journal.
    const std::int64_t instant = MonotonicNs();
    process.kill();
    EXPECT_TRUE(process.waitForFinished(TimeoutMs));
    // A child that had already ended by itself, for instance with its usage message, would show a
    // normal exit and fail here.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    return instant;
}

// One line of the simulator's script, written as "MS ID". The journal must give back the same pair
// as recepteurMs and brut.
struct TScripted
{
    int ms;
    int id;
};

// Four cars lapping every 40 to 110 ms for 1.6 seconds, in time order.
std::vector<TScripted> Script(std::mt19937& random)
{
    std::vector<TScripted> passages;
    std::uniform_int_distribution<int> lap(40, 110);
    std::vector<int> next = {50, 60, 70, 80};
    for (;;) {
        // The car due first passes next; on a tie min_element returns the lowest index. From 50,
        // 60, 70, 80, car 1 passes at 50, and with a lap of 45 it is due again at 95, after cars
        // 2, 3 and 4.
        const auto car =
            static_cast<std::size_t>(std::min_element(next.begin(), next.end()) - next.begin());
        // This car has the smallest time, so once it is beyond 1600 the others are too and the
        // script is complete.
        if (next[car] > 1600)
            return passages;
        // Ids run from 1 to 4, the LapZIds that CrashRace gives its four pilots.
        passages.push_back({next[car], static_cast<int>(car) + 1});
        next[car] += lap(random);
    }
}

// One "A" line of the child. The ns field is stamped before the session receives the passage, but
// the line is written only after, so a passage listed here has been through the heat.
struct TArrivee
{
    int id;
    int ms;
    std::int64_t ns;
};

// The results of the first round after an uninterrupted heat of those passages.
TManche Reference(const QString& race, const std::vector<TScripted>& passages, std::size_t count)
{
    TCourse course;
    course.LoadFromFile(race);
    TFakeClock clock;
    clock.SetNow(46000.5);
    TFakeSoundPlayer sound;
    TFakeNotifier notifier;
    THeatEngine engine(clock, sound, notifier);
    TManche& manche = *course.Categories[0]->Series[0]->Manches[0];
    // The same lap limit as in the child, far above what a script of 1.6 seconds can reach, so the
    // number of laps does not end the heat.
    manche.NbTours = 1000000;
    THeatParams params;
    params.TypeCourse = 2;
    params.MinLapTime = 0;
    params.LapZ = true;
    engine.LoadRound(course, *course.Categories[0], *course.Categories[0]->Series[0], manche,
                     params);
    engine.StartHeat();
    // Only the first count passages are fed in, count being the number the journal held, so both
    // results are cut at the same passage.
    for (std::size_t i = 0; i < count; ++i)
        engine.OnLapZPassage(passages[i].id, passages[i].ms);
    engine.StopHeat();
    return manche;
}

class Kill : public testing::Test
{
protected:
    Kill() { ResetGlobals(); }
    ~Kill() override { ResetGlobals(); }
};

// Each kill leaves a journal that holds, in order, every passage that arrived up to 50 ms
// before the kill and nothing that did not arrive; rebuilt, it gives the results of the
// uninterrupted heat cut there.
TEST_F(Kill, HeatKilledAnywhereIsRecoveredUpToItsLastPassages)
{
    // A fixed seed, and one generator for all trials: the trials differ from each other, but a run
    // can be repeated with the same scripts and delays.
    std::mt19937 random(20261215);
    for (int trial = 0; trial < Trials(); ++trial) {
        SCOPED_TRACE(trial);
        QTemporaryDir dir;
        const QString race = dir.filePath(u"race.run"_s);
        CrashRace(1, 4)->SaveToFile(race);
        const std::vector<TScripted> script = Script(random);
        {
            // The inner block closes the file, and so flushes it, before the simulator is started
            // on it.
            QFile file(dir.filePath(u"script.txt"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            for (const TScripted& p : script)
                file.write(u"%1 %2\n"_s.arg(p.ms).arg(p.id).toUtf8());
        }

        QProcess sim;
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(QString::fromUtf8(LAPZ_SIM), {u"--link"_s, dir.filePath(u"lapz"_s), u"--script"_s,
                                                dir.filePath(u"script.txt"_s)});
        ASSERT_TRUE(sim.waitForStarted(TimeoutMs) && sim.waitForReadyRead(TimeoutMs));
        const QString device = QString::fromLocal8Bit(sim.readLine().trimmed());

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromUtf8(CRASH_CHILD),
                    {u"heat"_s, device, dir.filePath(u"journals"_s), race});
        ASSERT_TRUE(child.waitForStarted(TimeoutMs) && child.waitForReadyRead(TimeoutMs));
        // Only the first line is taken. Passages reported right behind it stay in the buffer of
        // the QProcess and are read after the kill.
        const QByteArray ready = child.readLine().trimmed();
        ASSERT_TRUE(ready.startsWith("READY ")) << ready.constData();
        const QString journalPath = QString::fromUtf8(ready.mid(6));

        const std::int64_t kill =
            KillAfter(child, std::uniform_int_distribution<int>(100, 1500)(random));
        sim.terminate();
        sim.waitForFinished(TimeoutMs);

        std::vector<TArrivee> arrivees;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            // The "A" and the count of four words drop the empty piece behind the last newline.
            if (words.size() == 4 && words[0] == "A")
                arrivees.push_back({words[1].toInt(), words[2].toInt(), words[3].toLongLong()});
        }
        const TJournal journal = LitJournal(journalPath);
        EXPECT_FALSE(journal.ferme);
        // Nothing that did not arrive, in the order of the script.
        ASSERT_LE(journal.passages.size(), script.size());
        for (std::size_t i = 0; i < journal.passages.size(); ++i) {
            EXPECT_EQ(journal.passages[i].brut, QString::number(script[i].id)) << i;
            EXPECT_EQ(journal.passages[i].recepteurMs, script[i].ms) << i;
        }
        // Everything that arrived up to 50 ms before the kill.
        std::size_t attendus = 0;
        // Arrivals come in rising time, so the last one within the limit gives the count due. With
        // a kill at 900 ms and arrivals at 800, 840 and 870, the limit is 850 and attendus is 2:
        // the journal may hold 3 passages but not 1.
        for (std::size_t i = 0; i < arrivees.size(); ++i) {
            EXPECT_EQ(arrivees[i].id, script[i].id);
            EXPECT_EQ(arrivees[i].ms, script[i].ms);
            if (arrivees[i].ns <= kill - DelaiJournalNs)
                attendus = i + 1;
        }
        EXPECT_GE(journal.passages.size(), attendus)
            << "killed " << (kill - arrivees.front().ns) / 1000000 << " ms after the first";

        TCourse course;
        // Recovery starts from the race file as it was before the heat, whose round has no
        // results, so the laps compared below come from the journal alone.
        course.LoadFromFile(race);
        TFakeClock clock;
        TFakeSoundPlayer sound;
        TFakeNotifier notifier;
        THeatEngine engine(clock, sound, notifier);
        const auto cible = TrouveManche(course, journal.entete);
        ASSERT_TRUE(cible);
        RejoueJournal(engine, course, *cible, journal);
        // The replay leaves the heat to be stopped here, as Reference does, so that both rounds
        // are compared in the same state.
        engine.StopHeat();
        const TManche reference = Reference(race, script, journal.passages.size());
        EXPECT_EQ(cible->manche->Tours, reference.Tours);
        EXPECT_EQ(cible->manche->TempsParTour, reference.TempsParTour);
        EXPECT_EQ(cible->manche->TempsTotal, reference.TempsTotal);
        EXPECT_EQ(cible->manche->MeilleurTour, reference.MeilleurTour);
        std::fprintf(stderr, "heat kill %d: %zu passages arrived, %zu journaled, %zu due\n", trial,
                     arrivees.size(), journal.passages.size(), attendus);
    }
}

// A second Korv while a heat runs: the heat's journal, written by a live process, is never
// offered and cannot be ended by another process; once its writer is killed it is offered.
TEST_F(Kill, FaultLiveHeatJournalIsNeitherOfferedNorEnded)
{
    QTemporaryDir dir;
    const QString race = dir.filePath(u"race.run"_s);
    CrashRace(1, 4)->SaveToFile(race);
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QString::fromUtf8(LAPZ_SIM),
              {u"--link"_s, dir.filePath(u"lapz"_s), u"--cars"_s, u"4"_s, u"--lap-ms"_s, u"50"_s});
    ASSERT_TRUE(sim.waitForStarted(TimeoutMs) && sim.waitForReadyRead(TimeoutMs));
    const QString device = QString::fromLocal8Bit(sim.readLine().trimmed());
    const QString journaux = dir.filePath(u"journals"_s);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromUtf8(CRASH_CHILD), {u"heat"_s, device, journaux, race});
    ASSERT_TRUE(child.waitForStarted(TimeoutMs) && child.waitForReadyRead(TimeoutMs));
    const QByteArray ready = child.readLine().trimmed();
    ASSERT_TRUE(ready.startsWith("READY ")) << ready.constData();
    const QString journalPath = QString::fromUtf8(ready.mid(6));
    // The heading reaches the disk a few milliseconds after the start.
    for (int essai = 0; essai < 100 && JournauxInterrompus(journaux).empty(); ++essai)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // The live journal is listed as interrupted because it is not closed; only JournauxAbandonnes
    // takes the living writer into account and leaves it out.
    ASSERT_EQ(JournauxInterrompus(journaux), std::vector<QString>{journalPath});
    EXPECT_TRUE(EcrivainVivant(journalPath));
    EXPECT_TRUE(JournauxAbandonnes(journaux).empty());
    EXPECT_THROW(FermeJournal(journalPath, u"declined"_s), EJournal);
    EXPECT_FALSE(LitJournal(journalPath).ferme);

    KillAfter(child, 200);
    sim.terminate();
    sim.waitForFinished(TimeoutMs);
    EXPECT_FALSE(EcrivainVivant(journalPath));
    EXPECT_EQ(JournauxAbandonnes(journaux), std::vector<QString>{journalPath});
    FermeJournal(journalPath, u"declined"_s);
    EXPECT_EQ(LitJournal(journalPath).fin, u"declined"_s);
}

// Each kill leaves a ".run" or a ".bak" that loads and equals one of the saves.
TEST_F(Kill, SaveKilledAnywhereLeavesOneOfTheSaves)
{
    std::mt19937 random(151220);
    // Built by the same call as in the child, with fixed Ids, so its bytes can differ from a save
    // only by Reserve, which carries the save's number.
    const std::unique_ptr<TCourse> modele = CrashRace(12, 40);
    for (int trial = 0; trial < Trials(); ++trial) {
        SCOPED_TRACE(trial);
        QTemporaryDir dir;
        const QString run = dir.filePath(u"race.run"_s);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromUtf8(CRASH_CHILD), {u"save"_s, run});
        ASSERT_TRUE(child.waitForStarted(TimeoutMs) && child.waitForReadyRead(TimeoutMs));
        KillAfter(child, std::uniform_int_distribution<int>(0, 400)(random));
        int derniere = 0;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("S "))
                derniere = line.mid(2).toInt();
        ASSERT_GE(derniere, 1);

        const QString bak = dir.filePath(u"race.bak"_s);
        const QString reste = QFile::exists(run) ? run : bak;
        ASSERT_TRUE(QFile::exists(reste)) << QDir(dir.path()).entryList().join(u' ').toStdString();
        const QByteArray octets = ReadWholeFile(reste);
        TCourse lue;
        ASSERT_NO_THROW(
            LoadWholeFile(reste, [&lue](QIODevice& stream) { lue.LoadFromStream(stream); }));
        // The save reported last, the one under way, or (from the backup) the one before.
        EXPECT_GE(lue.Reserve, derniere - 1);
        // With 7 reported last, 8 is accepted because the kill can fall after the file is in place
        // but before its line is written.
        EXPECT_LE(lue.Reserve, derniere + 1);
        modele->Reserve = lue.Reserve;
        // Compared inside EXPECT_TRUE so that a failure names the save instead of printing two
        // whole race files.
        EXPECT_TRUE(octets == modele->ToBytes()) << "save " << lue.Reserve;
        std::fprintf(stderr, "save kill %d: %d saves reported, %s holds save %d\n", trial, derniere,
                     qPrintable(QFileInfo(reste).fileName()), lue.Reserve);
    }
}

} // namespace
