// Files where Windows puts them: paths with a drive letter, backslashes and accented letters,
// and journal locks with the system's own file semantics (a live writer's lock holds, a killed
// one's is taken over). The same tests run on Linux.
#include "fakes/RaceFixture.h"
#include "heat/UJournalFichier.h"
#include "model/UCourse.h"
#include "model/UFichier.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

TEST(WindowsPaths, ARaceAndItsJournalGoUnderAccentedFoldersWrittenTheSystemsWay)
{
    QTemporaryDir dir;
    // "C:\Users\...\Zoé\Courses" on Windows, with its backslashes.
    const QString dossier = QDir::toNativeSeparators(dir.path() + u"/Zoé/Courses"_s);
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QString fichier = dossier + QDir::separator() + u"soirée.run"_s;

    const std::unique_ptr<TCourse> course = RichRace();
    course->SaveToFile(fichier);
    course->SaveToFile(fichier);
    EXPECT_EQ(ReadWholeFile(fichier), course->ToBytes());
    EXPECT_EQ(ReadWholeFile(dossier + QDir::separator() + u"soirée.bak"_s), course->ToBytes())
        << "the second save keeps the first as the backup";
    TCourse relue;
    relue.LoadFromFile(fichier);
    EXPECT_EQ(relue.ToBytes(), course->ToBytes());

    const QString journal = dossier + QDir::separator() + u"manche é.journal"_s;
    {
        TJournalWriter writer(journal);
        writer.Ecrit("PASSAGE 1\n");
        writer.Ecrit("PASSAGE 2\n");
        writer.Ferme();
        EXPECT_FALSE(writer.EnEchec());
    }
    EXPECT_EQ(ReadWholeFile(journal), QByteArray("PASSAGE 1\nPASSAGE 2\n"))
        << "lines end with a line feed";
}

// Run as a child by the test below, with KORV_HOLD_JOURNAL set: writes a line to that journal
// and holds it until killed.
TEST(WindowsLocks, ChildHoldsAJournalUntilKilled)
{
    const QString path = qEnvironmentVariable("KORV_HOLD_JOURNAL");
    if (path.isEmpty())
        GTEST_SKIP() << "run only as the child of WindowsLocks.AKilledWritersJournalIsTakenOver";
    TJournalWriter writer(path);
    writer.Ecrit("HELD\n");
    writer.Attend();
    std::printf("HOLDING\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(WindowsLocks, AKilledWritersJournalIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"heat.journal"_s);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KORV_HOLD_JOURNAL"_s, path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=WindowsLocks.ChildHoldsAJournalUntilKilled"_s});
    QByteArray sortie;
    for (int essai = 0; essai < 300 && !sortie.contains("HOLDING"); ++essai) {
        child.waitForReadyRead(100);
        sortie += child.readAllStandardOutput();
    }
    ASSERT_TRUE(sortie.contains("HOLDING")) << sortie.constData();

    EXPECT_THROW(TJournalWriter second(path), EJournal) << "another process writes it";
    EXPECT_TRUE(EcrivainVivant(path));
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_FALSE(EcrivainVivant(path));
    {
        TJournalWriter repris(path);
        repris.Ecrit("AFTER\n");
        repris.Ferme();
    }
    EXPECT_EQ(ReadWholeFile(path), QByteArray("HELD\nAFTER\n"));
}

TEST(WindowsLocks, TheSameJournalCannotBeWrittenTwiceInOneProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"heat.journal"_s);
    TJournalWriter premier(path);
    EXPECT_THROW(TJournalWriter second(path), EJournal);
}

} // namespace
