/*
 * Checks the standings, export and finals commands on one race with two categories, the first
 * ranked by laps and the second by points. The fixture builds the race file from JSON before each
 * test, and the tests compare what the commands print or write with results that can be worked out
 * by hand from Course(). Standings go to the standard output in UTF-8, exports to a Windows-1252
 * file with CRLF line ends. Exit code 2 stands for a wrong command line, with the usage, and 1 for
 * a well-formed command that fails, with a single line of error.
 */
#include "CliRun.h"
#include "fakes/DisquePlein.h"
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Two frequencies, so that both 0 and 1 are valid values of FreqIndex for each pilot.
QJsonObject Pilote(int id, const QString& nom, const QString& club = {})
{
    return {{u"Id"_s, id},
            {u"NomPilote"_s, nom},
            {u"Club"_s, club},
            {u"Frequences"_s, QJsonArray{u"27.1"_s, u"27.2"_s}}};
}

// One pilot's result in a round: laps, total and best lap in seconds.
QJsonObject Resultat(int id, int tours, double total, double meilleur, int freqIndex = 0)
{
    // The laps are all equal to the average and do not depend on meilleur: 14 laps in 300 s give
    // 14 times 21.429 s, even when the best lap is said to be 20 s. Tests on lap times must expect
    // the average.
    QJsonArray laps;
    for (int i = 0; i < tours; ++i)
        laps.append(total / tours);
    return {{u"Id"_s, id},
            {u"FreqIndex"_s, freqIndex},
            {u"Tours"_s, tours},
            {u"TempsTotalSecondes"_s, total},
            {u"MeilleurTourSecondes"_s, meilleur},
            {u"TempsParTourSecondes"_s, laps}};
}

QJsonObject Manche(const QJsonArray& resultats)
{
    return {{u"Terminee"_s, true}, {u"Pilotes"_s, resultats}};
}

QJsonObject Serie(const QString& libelle, const QJsonArray& pilotes, const QJsonArray& manches)
{
    return {{u"Libelle"_s, libelle}, {u"Pilotes"_s, pilotes}, {u"Manches"_s, manches}};
}

// Entry of a pilot in a series; freqIndex is the position in the Frequences list of that pilot.
QJsonObject Paire(int id, int freqIndex = 0)
{
    return {{u"Id"_s, id}, {u"FreqIndex"_s, freqIndex}};
}

// Category 1, laps method, best 2: Paul runs 12 laps in 5:01, 13 in 5:10 and 13 in 5:05; Zoé
// is third, first and second. Category 2, points method: 16 pilots in two series, pilot i
// ranking i-th.
QJsonObject Course()
{
    const QJsonArray pilotes{Pilote(1, u"Paul"_s), Pilote(2, u"Zoé"_s, u"RC <Club>"_s),
                             Pilote(3, u"Marc"_s)};
    // With the best 2 rounds, Zoé has 14 + 13 = 27 laps in 300 + 306 = 606 s, Paul 13 + 13 = 26 in
    // 615 s, and Marc 12 + 9 = 21 in 600 s. Marc has the shortest time and still comes last, so a
    // ranking by time alone would be noticed.
    const QJsonArray manches{
        Manche({Resultat(1, 12, 301, 22), Resultat(2, 11, 300, 23), Resultat(3, 12, 300, 24)}),
        Manche({Resultat(1, 13, 310, 21.5), Resultat(2, 14, 300, 20), Resultat(3, 9, 300, 25)}),
        Manche({Resultat(1, 13, 305, 21), Resultat(2, 13, 306, 21.25), Resultat(3, 9, 301, 26)}),
    };
    const QJsonObject miniZ{
        {u"Libelle"_s, u"Mini-Z"_s},
        {u"NbMeilleuresManches"_s, 2},
        {u"Pilotes"_s, pilotes},
        {u"Series"_s, QJsonArray{Serie(u"Qualif N°1"_s, {Paire(1), Paire(2), Paire(3)}, manches)}},
    };

    QJsonArray seize;
    QJsonArray series;
    // Series 1 takes the Ids 100, 102 to 114 with frequency 0, series 2 the Ids 101, 103 to 115
    // with frequency 1. Laps fall from 40 to 25 as i grows, so Id 100 is the best of all and Id
    // 101 the best of the second series.
    for (int s = 0; s < 2; ++s) {
        QJsonArray paires;
        QJsonArray resultats;
        for (int i = s; i < 16; i += 2) {
            paires.append(Paire(100 + i, i % 2));
            resultats.append(Resultat(100 + i, 40 - i, 300, 7, i % 2));
        }
        series.append(Serie(u"Qualif N°%1"_s.arg(s + 1), paires, {Manche(resultats)}));
    }
    // Names count from 1 and Ids from 100: P1 is Id 100 and P16 is Id 115.
    for (int i = 0; i < 16; ++i)
        seize.append(Pilote(100 + i, u"P%1"_s.arg(i + 1)));
    // MethodeCalcul 1 selects the points method. NbMeilleuresManches is left out, so the category
    // takes the default of 2 that the text standings mention.
    const QJsonObject buggy{{u"Libelle"_s, u"Buggy"_s},
                            {u"MethodeCalcul"_s, 1},
                            {u"Pilotes"_s, seize},
                            {u"Series"_s, series}};
    return {{u"Format"_s, u"korv-course"_s}, {u"Categories"_s, QJsonArray{miniZ, buggy}}};
}

// Gives each test its own folder with a freshly built race.run. The race passes through the build
// command, so a fault there fails the tests in SetUp, before any standings are asked for.
class ClassementCli : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        QFile json(Path(u"race.json"_s));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(Course()).toJson());
        json.close();
        const TCliRun build = Run({u"build"_s, Path(u"race.json"_s), Race()});
        ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Race() const { return Path(u"race.run"_s); }

    static TCliRun Run(const QStringList& arguments) { return RunCli(arguments); }

    TCliRun Standings(const QStringList& options)
    {
        return Run(QStringList{u"standings"_s, Race()} + options);
    }

    static QByteArray Read(const QString& path) { return ReadFileBytes(path); }

    QTemporaryDir dir_;
};

TEST_F(ClassementCli, StandingsOfBothMethodsAsCsv)
{
    // Category 1 names no method in Course(), so this first table also checks that laps is the
    // default.
    const TCliRun laps = Standings({u"--category"_s, u"1"_s, u"--format"_s, u"csv"_s});
    ASSERT_EQ(laps.exitCode, 0) << laps.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(laps.out), u"Position;Nom;Nb de tours;Temps;M. Tour;Club;\n"
                                           u"1;Zoé;27;00:10:06,000;00:00:20,000;RC <Club>;\n"
                                           u"2;Paul;26;00:10:15,000;00:00:21,000;;\n"
                                           u"3;Marc;21;00:10:00,000;00:00:24,000;;\n"_s);

    // Places: Paul 2, 2, 1; Zoé 3, 1, 2; Marc 1, 3, 3.
    const TCliRun points =
        Standings({u"--category"_s, u"1"_s, u"--method"_s, u"points"_s, u"--format"_s, u"csv"_s});
    // With the best 2 places, Zoé has 1 + 2 = 3 points, Paul 1 + 2 = 3 and Marc 1 + 3 = 4. Zoé is
    // listed before Paul at equal points, with 27 laps against 26.
    ASSERT_EQ(points.exitCode, 0) << points.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(points.out),
              u"Position;Nom;Points;Nb de tours;Temps;M. Tour;Club;\n"
              u"1;Zoé;3;27;00:10:06,000;00:00:20,000;RC <Club>;\n"
              u"2;Paul;3;26;00:10:15,000;00:00:21,000;;\n"
              u"3;Marc;4;21;00:10:00,000;00:00:24,000;;\n"_s);

    // With one round counted, Zoé keeps only her 14 laps in 300 s. The bytes C3 A9 are é in UTF-8,
    // the encoding of the standard output.
    const TCliRun best1 =
        Standings({u"--category"_s, u"1"_s, u"--best"_s, u"1"_s, u"--format"_s, u"csv"_s});
    EXPECT_TRUE(best1.out.contains("\n1;Zo\xC3\xA9;14;00:05:00,000;00:00:20,000;"))
        << best1.out.data();
}

TEST_F(ClassementCli, TextAndHtmlFormatsAndTabs)
{
    // No --format gives text, and no --method gives the method stored in the category, here
    // points. Tab 2 is the second series.
    const TCliRun text = Standings({u"--category"_s, u"2"_s, u"--tab"_s, u"2"_s});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QStringList lines = QString::fromUtf8(text.out).split(u'\n');
    // Stops the test before the indexed reads below go past the end of a shorter output.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], u"Classement - Buggy"_s);
    EXPECT_EQ(lines[1], u"Qualif N°2"_s);
    EXPECT_EQ(lines[2], u"Classement créé à partir des 2 meilleures manches"_s);
    EXPECT_TRUE(lines[4].startsWith(u"Position  Nom  Points  Nb de tours"_s))
        << lines[4].toStdString();
    // Series 2 holds the even places: P2 is first of its tab, with 1001 points shown as 1.
    EXPECT_TRUE(lines[5].startsWith(u"1         P2   1       39"_s)) << lines[5].toStdString();
    // Four lines before the heading, the heading, the 8 pilots of the series, and the empty item
    // that split leaves after the last line end.
    EXPECT_EQ(lines.size(), 4 + 1 + 8 + 1);

    // Without --tab the standings cover the whole category, under the title Général.
    const TCliRun html = Standings({u"--category"_s, u"1"_s, u"--format"_s, u"html"_s});
    ASSERT_EQ(html.exitCode, 0);
    const QStringList htmlLines = QString::fromUtf8(html.out).split(u'\n');
    EXPECT_EQ(htmlLines[0], u"<strong>Classement - Mini-Z</strong><br>"_s);
    EXPECT_EQ(htmlLines[1], u"<strong>Général</strong><br><br>"_s);
    EXPECT_TRUE(html.out.contains("bgcolor=\"#CE6AA0\""));
    // The club is stored as RC <Club>; its angle brackets must be escaped or a browser would take
    // them for a tag. The CSV output keeps them as they are.
    EXPECT_TRUE(html.out.contains(">RC &lt;Club&gt;<"));
}

TEST_F(ClassementCli, ExportWritesWindowsTextFiles)
{
    const QString csv = Path(u"classement.csv"_s);
    const TCliRun run = Run(
        {u"export"_s, Race(), u"--category"_s, u"1"_s, u"--format"_s, u"csv"_s, u"--out"_s, csv});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // In the file é is the single byte E9 and lines end with CRLF, unlike the UTF-8 text with
    // plain line feeds that standings prints.
    EXPECT_TRUE(Read(csv).startsWith("Position;Nom;Nb de tours;Temps;M. Tour;Club;\r\n"
                                     "1;Zo\xE9;27;00:10:06,000;"));

    const QString html = Path(u"classement.html"_s);
    ASSERT_EQ(Run({u"export"_s, Race(), u"--category"_s, u"1"_s, u"--format"_s, u"html"_s,
                   u"--out"_s, html, u"--tab"_s, u"1"_s})
                  .exitCode,
              0);
    // The literal is cut after B0 because a hexadecimal escape takes in all the hex digits that
    // follow: written in one piece, the 1 would become part of the escape.
    EXPECT_TRUE(Read(html).startsWith("<strong>Classement - Mini-Z</strong><br>\r\n"
                                      "<strong>Qualif N\xB0"
                                      "1</strong><br><br>\r\n<TABLE "));

    // The folder of the output is not created on demand; its absence is a failure with code 1 and
    // one line, not a wrong command line.
    const TCliRun missingFolder = Run({u"export"_s, Race(), u"--category"_s, u"1"_s, u"--format"_s,
                                       u"csv"_s, u"--out"_s, Path(u"none/x.csv"_s)});
    EXPECT_EQ(missingFolder.exitCode, 1);
    EXPECT_EQ(missingFolder.err.count('\n'), 1);
}

#ifndef _WIN32
// An export on a full disk fails with code 1 and the reason, and the file it would have replaced
// stays as it was: the flush that the full disk refuses is checked, not only the write.
TEST_F(ClassementCli, FaultExportOnAFullDiskFailsAndKeepsTheOldFile)
{
    const QString csv = Path(u"classement.csv"_s);
    const QByteArray ancien = "the export of last week\r\n";
    {
        // The inner block closes the file, so the old content is on disk before the export starts.
        QFile fichier(csv);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(ancien);
    }
    // Declared outside the block so that the result outlives the TDisquePlein object, which is
    // gone when the checks below read the folder.
    TCliRun run{};
    {
        const TDisquePlein disque(64);
        run = Run({u"export"_s, Race(), u"--category"_s, u"1"_s, u"--format"_s, u"csv"_s,
                   u"--out"_s, csv});
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("classement.csv")) << run.err.toStdString();
    EXPECT_EQ(Read(csv), ancien);
    // Counts the files with and without the hidden ones: equal numbers mean that no hidden
    // temporary file stays beside the export.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(),
              QDir(dir_.path()).entryList(QDir::Files).size())
        << "no temporary file is left";
}

// A pipe, a device or a folder named as the output is refused with a message and stays what it
// is; a link to a device is refused too.
TEST_F(ClassementCli, FaultOutputThatIsNotARegularFileIsRefused)
{
    // A plain open of a pipe for writing waits until someone reads it, and nobody does here: an
    // export that opened its output before looking at its kind would hang this test.
    const QString fifo = Path(u"pipe.csv"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link lies in the temporary folder and points to the device, so an export that wrongly
    // replaced its output would destroy the link and leave /dev/full alone.
    const QString lien = Path(u"full.csv"_s);
    ASSERT_TRUE(QFile::link(u"/dev/full"_s, lien));
    QDir(dir_.path()).mkdir(u"folder.csv"_s);
    // The device itself is not named: a test that failed would replace it.
    for (const QString& sortie : {fifo, lien, Path(u"folder.csv"_s)}) {
        SCOPED_TRACE(sortie.toStdString());
        const TCliRun run = Run({u"export"_s, Race(), u"--category"_s, u"1"_s, u"--format"_s,
                                 u"csv"_s, u"--out"_s, sortie});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // The refusal must also leave the three outputs in place: an export that renamed a finished
    // file over its target would have turned the pipe or the link into a regular file.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
    EXPECT_TRUE(QFileInfo(Path(u"folder.csv"_s)).isDir());
}
#endif

TEST_F(ClassementCli, ExportOfARoundHoldsItsResultsAndLapTimes)
{
    const QString csv = Path(u"manche.csv"_s);
    // Shared by the CSV and HTML exports below: round 2, where Paul has 13 laps, Zoé 14 and Marc
    // 9.
    const QStringList round{u"export"_s,   Race(), u"--category"_s, u"1"_s,
                            u"--series"_s, u"1"_s, u"--round"_s,    u"2"_s};
    const TCliRun run = Run(round + QStringList{u"--format"_s, u"csv"_s, u"--out"_s, csv});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Splitting on the line feed leaves a carriage return at the end of the lines, so the checks
    // below compare only how they start.
    const QList<QByteArray> lines = Read(csv).split('\n');
    // Results (heading and three pilots), then the lap times (heading and 14 laps).
    ASSERT_EQ(lines.size(), 1 + 3 + 1 + 14 + 1);
    EXPECT_TRUE(lines[0].startsWith("N\xB0;Nom;")) << lines[0].data();
    // Zoé wins this round and is still on the second row, so the rows are not sorted by result.
    // 27.1 is her frequency at index 0.
    EXPECT_TRUE(lines[2].startsWith("2;Zo\xE9;27.1;14;00:05:00;;00:00:20,000;1;"))
        << lines[2].data();
    EXPECT_TRUE(lines[4].startsWith("Tour;Paul;Zo\xE9;Marc;")) << lines[4].data();
    // The table has as many rows as the longest run. On lap 14 only Zoé has a time, 300 / 14 =
    // 21.429 s, and the cells of Paul and Marc stay empty.
    EXPECT_TRUE(lines[18].startsWith("14;;00:00:21,429;;")) << lines[18].data();

    const QString html = Path(u"manche.html"_s);
    ASSERT_EQ(Run(round + QStringList{u"--format"_s, u"html"_s, u"--out"_s, html}).exitCode, 0);
    const QByteArray page = Read(html);
    EXPECT_TRUE(page.startsWith("<strong>Mini-Z</strong><br>\r\n<strong>Qualif N\xB0"
                                "1 - "))
        << page.left(80).data();
    // One table for the results and one for the lap times, like the two parts of the CSV file.
    EXPECT_EQ(page.count("<TABLE "), 2);

    // A series without a round is a wrong command line, code 2. Round 4 of a series that has 3,
    // below, is well formed but cannot be found, code 1.
    EXPECT_EQ(Run({u"export"_s, Race(), u"--category"_s, u"1"_s, u"--series"_s, u"1"_s,
                   u"--format"_s, u"csv"_s, u"--out"_s, csv})
                  .exitCode,
              2);
    EXPECT_EQ(Run({u"export"_s, Race(), u"--category"_s, u"1"_s, u"--series"_s, u"1"_s,
                   u"--round"_s, u"4"_s, u"--format"_s, u"csv"_s, u"--out"_s, csv})
                  .exitCode,
              1);
}

TEST_F(ClassementCli, FinalsFromSixteenPilots)
{
    const QString out = Path(u"finale.run"_s);
    // Without --max a final takes 8 pilots, so 16 pilots make two finals.
    const TCliRun run = Run({u"finals"_s, Race(), u"--category"_s, u"2"_s, u"--out"_s, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), u"Buggy - Finale\n"
                                          u"Finale A: 100 102 104 106 108 110 112 114\n"
                                          u"Finale B: 101 103 105 107 109 111 113 115\n"_s);

    // Reads the written file back through the model, to check what was saved and not only what was
    // printed. The new category comes after the two copied from the source race.
    TCourse course;
    course.LoadFromFile(out);
    ASSERT_EQ(course.Categories.Count(), 3);
    const TCategorie& finale = *course.Categories[2];
    EXPECT_EQ(finale.Libelle, u"Buggy - Finale"_s);
    EXPECT_TRUE(finale.Finale);
    EXPECT_EQ(finale.Pilotes.Count(), 16);
    ASSERT_EQ(finale.Series.Count(), 2);
    // Points method: everyone met in the first series ranks first; each pilot keeps the
    // frequency of its qualifying series.
    EXPECT_EQ(finale.Series[0]->FreqIndex, QStringList(8, u"0"_s));
    EXPECT_EQ(finale.Series[1]->FreqIndex, QStringList(8, u"1"_s));
    // The source race is left as it was.
    TCourse source;
    source.LoadFromFile(Race());
    EXPECT_EQ(source.Categories.Count(), 2);

    // Five per final cuts 16 pilots into 5 + 5 + 5 + 1, so the last of the ranking, 115, is alone
    // in final D. The output file of the first run is replaced.
    const TCliRun byFive =
        Run({u"finals"_s, Race(), u"--category"_s, u"2"_s, u"--out"_s, out, u"--max"_s, u"5"_s});
    ASSERT_EQ(byFive.exitCode, 0);
    EXPECT_TRUE(byFive.out.endsWith("Finale D: 115\n")) << byFive.out.data();
}

TEST_F(ClassementCli, WrongCommandLinesAndFailures)
{
    // The rows with code 2 are refused for their form: a missing, repeated, unknown or badly
    // valued option, or one without its value. The rows with code 1 are well formed but ask for a
    // category, a tab or a file that does not exist; category 1 has a single series, so it has no
    // tab 2.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{u"standings"_s, Race()}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"1"_s, u"--method"_s, u"fast"_s}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"x"_s}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"0"_s}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"1"_s, u"--best"_s, u"0"_s}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"1"_s, u"--colour"_s, u"1"_s}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"1"_s, u"--category"_s, u"1"_s}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"1"_s, u"--tab"_s}, 2},
        {{u"export"_s, Race(), u"--category"_s, u"1"_s, u"--format"_s, u"text"_s, u"--out"_s,
          u"x"_s},
         2},
        {{u"finals"_s, Race(), u"--category"_s, u"1"_s, u"--max"_s, u"8"_s}, 2},
        {{u"standings"_s, Race(), u"--category"_s, u"3"_s}, 1},
        {{u"standings"_s, Race(), u"--category"_s, u"1"_s, u"--tab"_s, u"2"_s}, 1},
        {{u"standings"_s, u"/nonexistent/race.run"_s, u"--category"_s, u"1"_s}, 1},
    };
    for (const auto& c : cases) {
        const TCliRun run = Run(c.arguments);
        const std::string line = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << line;
        EXPECT_TRUE(run.out.isEmpty()) << line;
        // The two kinds of failure speak differently: code 1 gives one line with the reason, code
        // 2 shows the usage. In both cases the standard output stays empty, so a script that reads
        // it gets no partial table.
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.err.startsWith("korv-cli: ")) << line << run.err.toStdString();
            EXPECT_EQ(run.err.count('\n'), 1) << line;
        } else {
            EXPECT_TRUE(run.err.contains("usage: korv-cli")) << line;
        }
    }
}

TEST_F(ClassementCli, TheProgramRunsTheCommand)
{
    // The other tests call the command inside the test process; this one checks that the built
    // program passes its arguments on and writes to the real standard output.
    QProcess process;
    process.start(QStringLiteral(KORV_CLI_PATH),
                  {u"standings"_s, Race(), u"--category"_s, u"1"_s, u"--format"_s, u"csv"_s});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains("2;Paul;26;00:10:15,000;"));
}

} // namespace
