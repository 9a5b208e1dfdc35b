/*
 * Checks how paths are joined, which folders the program uses in each layout, and how the log
 * names, stamps and writes its file. The layouts are played out in a temporary tree, with the
 * system's base folders given as plain values, so the Windows rules are tested on other systems
 * too. The log tests drive a fake clock, except the last one, which ends a child process to see
 * the program's own log written at exit.
 */
#include "support/Log_.h"
#include "support/UChemin.h"

#include "fakes/FakeClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

TEST(Chemin, JoinAddsOneSeparator)
{
    // Backslashes become slashes. Separators on both sides merge into one, an empty folder adds
    // none, and a separator at the end of the name is kept.
    const struct
    {
        QString dir;
        QString name;
        QString expected;
    } cases[] = {
        {u"C:\\a"_s, u"b"_s, u"C:/a/b"_s},
        {u"C:\\a\\"_s, u"b"_s, u"C:/a/b"_s},
        {u""_s, u"b"_s, u"b"_s},
        {u"/a"_s, u"/b"_s, u"/a/b"_s},
        {u"/prog/"_s, u"Language\\"_s, u"/prog/Language/"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Join(c.dir, c.name), c.expected) << c.dir.toStdString();
}

TEST(Chemin, SpecialFoldersEndWithASeparator)
{
    EXPECT_TRUE(DossierSpecial(TDossierSpecial::Temporaire).endsWith(u'/'));
    EXPECT_TRUE(DossierSpecial(TDossierSpecial::Documents).endsWith(u'/'));
}

// The shipped files are found from where the program runs; the user's files and the log go to
// the user's folders in every layout.
TEST(Chemin, EachRoleHasItsFolderInEveryLayout)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString r = racine.path();
    // These folders really exist because the layout is recognised by what is on the disk: the
    // installed program in usr/bin has its language folder under usr/share/korv, while the build
    // folder and the older copy have one beside the program.
    for (const QString& dossier : {u"build/language"_s, u"usr/bin"_s, u"usr/share/korv/language"_s,
                                   u"opt/korv/Language"_s, u"Program Files/Korv"_s})
        ASSERT_TRUE(QDir(r).mkpath(dossier));
    const QString home = r + u"/home/pilote"_s;
    const QString appData = r + u"/Users/pilote/AppData"_s;
    const struct
    {
        const char* layout;
        // Chooses the Windows rules by value, not by the system the test runs on.
        bool windows;
        QString programme;
        QString fournis;
        QString donnees;
        QString etat;
    } cases[] = {
        {"build folder", false, r + u"/build"_s, r + u"/build/"_s, home + u"/.local/share/Korv/"_s,
         home + u"/.local/state/Korv/"_s},
        {"installed", false, r + u"/usr/bin"_s, r + u"/usr/share/korv/"_s,
         home + u"/.local/share/Korv/"_s, home + u"/.local/state/Korv/"_s},
        {"installed, folder with its separator", false, r + u"/usr/bin/"_s,
         r + u"/usr/share/korv/"_s, home + u"/.local/share/Korv/"_s,
         home + u"/.local/state/Korv/"_s},
        {"older copy in its own folder", false, r + u"/opt/korv"_s, r + u"/opt/korv/"_s,
         home + u"/.local/share/Korv/"_s, home + u"/.local/state/Korv/"_s},
        {"Windows", true, r + u"/Program Files/Korv"_s, r + u"/Program Files/Korv/"_s,
         appData + u"/Roaming/Korv/"_s, appData + u"/Local/Korv/"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        TBasesDossiers bases;
        bases.Windows = c.windows;
        bases.Programme = c.programme;
        // Some of the bases end with a separator and some do not; the folders that come out must
        // end with exactly one in both cases.
        bases.DonneesUtilisateur =
            c.windows ? appData + u"/Roaming/Korv"_s : home + u"/.local/share/Korv"_s;
        bases.EtatUtilisateur =
            c.windows ? appData + u"/Local/Korv/"_s : home + u"/.local/state/Korv"_s;
        const TChemin chemin(DossiersPour(bases));
        // cleanPath drops a separator at the end before one is added, so "usr/bin" and "usr/bin/"
        // expect the same folder.
        EXPECT_EQ(chemin.DossierProgramme(), QDir::cleanPath(c.programme) + u'/');
        EXPECT_EQ(chemin.DossierFournis(), c.fournis);
        EXPECT_EQ(chemin.DossierDonnees(), c.donnees);
        EXPECT_EQ(chemin.DossierEtat(), c.etat);
    }
}

// A test run keeps to the test folders of the standard paths, the state folder included, so it
// never writes into the user's own.
TEST(Chemin, TheRunsFoldersAreTheStandardOnes)
{
    // The program folder is only a value here; the two user folders compared below come from the
    // system.
    const TBasesDossiers bases = BasesDuSysteme(u"/usr/bin"_s);
    EXPECT_EQ(bases.DonneesUtilisateur,
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
#ifdef Q_OS_WIN
    EXPECT_TRUE(bases.Windows);
    EXPECT_EQ(bases.EtatUtilisateur,
              QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
#else
    EXPECT_FALSE(bases.Windows);
    EXPECT_EQ(bases.EtatUtilisateur,
              QDir::homePath() + u"/.qttest/state/"_s + QCoreApplication::applicationName());
#endif
    EXPECT_TRUE(Log().Fichier().startsWith(Chemin().DossierEtat()))
        << Log().Fichier().toStdString();
}

TEST(Chemin, PathsAreFoundWhateverTheirCase)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(u"Kesto/sub"_s);
    // Folder and file both have mixed case, and the search below changes the case at each level
    // and uses backslashes as well.
    QFile file(folder.path() + u"/Kesto/sub/Liste.TXT"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The same file, whichever spelling a file system that ignores case gives back.
    EXPECT_EQ(QFileInfo(FindPathIgnoringCase(folder.path() + u"\\kesto\\SUB\\liste.txt"_s)),
              QFileInfo(folder.path() + u"/Kesto/sub/Liste.TXT"_s));
    // A folder that matches is not enough: if the last name is missing, the result is empty and
    // not a partial path.
    EXPECT_EQ(FindPathIgnoringCase(folder.path() + u"/kesto/none.txt"_s), QString());
}

TEST(Log, LinesAreStampedWithMinutesAndSeconds)
{
    EXPECT_EQ(LogStamp(187000), u"03:07"_s);
    EXPECT_EQ(LogStamp(3725999), u"62:05"_s);
    EXPECT_EQ(LogFilePath(u"/opt/korv/korv"_s), u"/opt/korv/korv.txt"_s);
    // Only the extension of the file name is replaced; the dot in the folder "k.v" stays.
    EXPECT_EQ(LogFilePath(u"/opt/k.v/korv.exe"_s), u"/opt/k.v/korv.txt"_s);
}

TEST(Log, EachRunStartsANewFileAndAnEmptyRunLeavesNone)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/korv.txt"_s;
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous run\n");
    }
    TFakeClock clock;
    // The counter is 4096 ms short of its 32-bit end, so the later advance of 3725000 ms passes
    // through zero. The stamp still has to be the time elapsed since the log was made.
    clock.SetTick(0xFFFFF000); // the tick counter may wrap during a run
    {
        // Making the log removes the file of the previous run at once, and a new one appears only
        // when there is a line to write.
        TLog log(path, clock);
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));

    {
        TLog log(path, clock);
        // With this set the line is in the file as soon as it is added, so it can be read while
        // the log is still open.
        log.SetImmediat(true);
        clock.Advance(3725000);
        log.Add(u"Fréquence"_s);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("62:05 Fr\xE9quence\n"));
    }
    QFile finished(path);
    ASSERT_TRUE(finished.open(QIODevice::ReadOnly));
    // The end of the log must neither lose the line nor write it twice. The accent is the single
    // byte E9, not UTF-8.
    EXPECT_EQ(finished.readAll(), QByteArray("62:05 Fr\xE9quence\n"));
}

// The program's log writes its file once more when the program ends, after main has returned;
// a line with an accent then needs the Windows-1252 tables still alive.
TEST(Log, ProgramLogIsWrittenAtExitWithoutACrash)
{
    // A fresh process, where nothing but this test has built anything yet.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // This style runs the test program again for the child instead of just forking, so the child
    // does not inherit objects that earlier tests have built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Log().Add(u"Fréquence"_s);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The flag is global to the test program, so the later tests get the former style back.
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
