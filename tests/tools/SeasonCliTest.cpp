/*
 * Tests the season command of korv-cli, which reads a season file, scores the races it lists and
 * prints the standings as text, CSV or HTML. The fixture writes two race files and a season that
 * names three, so a run prints its standings and still ends with exit code 1. Text output is
 * compared with literal lines, while CSV and HTML are compared with what the report functions give
 * for the same season.
 */
#include "CliRun.h"
#include "fakes/SeasonFixture.h"
#include "fakes/TestGlobals.h"
#include "reports/UCalculSaison.h"
#include "reports/UTableSaison.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two Mini-Z nights and a Buggy night; the third race file of the list is missing.
class SeasonCli : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        const QDir dossier(dossier_.path());
        // The race files go into a subfolder, which a new temporary folder does not have.
        QDir().mkpath(dossier.filePath(u"soirees"_s));
        TSaison saison;
        saison.Titre = u"Hiver 2025"_s;
        // One result is dropped per pilot. Paul scores 20 and then 25, so his total is 25 and the
        // 20 is shown in brackets.
        saison.ResultatsRetires = 1;
        auto premiere = SoireeSaison(u"Mini-Z"_s, {{u"Zoé"_s, u"RC"_s}, {u"Paul"_s, u"RC"_s}});
        AjouteCategorieSaison(*premiere, u"Buggy"_s, {{u"Anaïs"_s, {}}});
        // The second night spells the category, Zoé and the club differently on purpose: they must
        // still be merged with the first. The third path has no file behind it.
        saison.Courses = {
            EcritSoiree(dossier, u"soirees/1.run"_s, *premiere),
            EcritSoiree(dossier, u"soirees/2.run"_s,
                        *SoireeSaison(u"MINI-Z"_s, {{u"Paul"_s, u"rc"_s}, {u"Zoe"_s, u"RC"_s}})),
            u"soirees/3.run"_s,
        };
        saison.Enregistre(Fichier());
    }

    QString Fichier() const { return dossier_.filePath(u"hiver.saison"_s); }

    QTemporaryDir dossier_;
};

TEST_F(SeasonCli, SeasonPrintsEveryCategoryAndNamesTheMissingRace)
{
    const TCliRun run = RunCli({u"season"_s, Fichier()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "korv-cli: soirees/3.run : fichier introuvable\n");
    // Empty parts are kept here, because the blank line before the table is checked by its index.
    const QStringList lignes = QString::fromUtf8(run.out).split(u'\n');
    ASSERT_GT(lignes.size(), 8);
    EXPECT_EQ(lignes[0], u"Saison - Hiver 2025"_s);
    EXPECT_EQ(lignes[1], u"Mini-Z"_s);
    EXPECT_EQ(lignes[2], u"Barème : 25-20-16-13-11-10-9-8-7-6-5-4-3-2-1 · résultats retirés : 1"_s);
    EXPECT_EQ(lignes[3], u"1  soirees/1.run"_s);
    EXPECT_EQ(lignes[5], u"3  soirees/3.run"_s);
    EXPECT_TRUE(lignes[6].isEmpty());
    EXPECT_TRUE(lignes[7].startsWith(u"Place  Nom"_s)) << lignes[7].toStdString();
    // Zoé and Paul each keep a win and drop a second place.
    EXPECT_EQ(lignes[8].toStdString(),
              "1      Paul  rc    25      (20)  25       1                2");
    EXPECT_TRUE(run.out.contains("\nBuggy\n"));
}

// Computes the expected grid with the same functions as the reports, so the test covers the choice
// of category and format rather than the scores. It relies on Mini-Z being the first standings.
TEST_F(SeasonCli, SeasonCsvAndHtmlAreTheExportLines)
{
    TSaison saison = TSaison::Charge(Fichier());
    std::vector<TCourseSaison> courses = ChargeCourses(saison, Fichier());
    const std::vector<TClassementSaison> classements = CalculeSaison(saison, courses);
    ASSERT_EQ(classements.size(), 2u);
    const TGrid grille = GrilleSaison(classements[0]);

    // The category is given in lower case and must still be found.
    const TCliRun csv =
        RunCli({u"season"_s, Fichier(), u"--category"_s, u"mini-z"_s, u"--format"_s, u"csv"_s});
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(csv.out), LignesCsvSaison(grille).join(u'\n') + u'\n');
    const TCliRun html =
        RunCli({u"season"_s, Fichier(), u"--format"_s, u"html"_s, u"--category"_s, u"Mini-Z"_s});
    EXPECT_EQ(QString::fromUtf8(html.out),
              LignesHtmlSaison(u"Saison - Hiver 2025"_s, u"Mini-Z"_s, grille).join(u'\n') + u'\n');
}

// Exit code 2 is for a wrong command line, and 1 for a category, season file or race that cannot
// be found.
TEST_F(SeasonCli, SeasonExitCodes)
{
    EXPECT_EQ(RunCli({u"season"_s}).exitCode, 2);
    EXPECT_EQ(RunCli({u"season"_s, Fichier(), u"--format"_s, u"pdf"_s}).exitCode, 2);
    EXPECT_EQ(RunCli({u"season"_s, Fichier(), u"--week"_s, u"1"_s}).exitCode, 2);

    const TCliRun inconnue = RunCli({u"season"_s, Fichier(), u"--category"_s, u"Truck"_s});
    EXPECT_EQ(inconnue.exitCode, 1);
    // The whole error text is compared, so the missing race must not be reported as well.
    EXPECT_EQ(inconnue.err, "korv-cli: --category Truck: the season has no such category\n");
    const TCliRun absente = RunCli({u"season"_s, dossier_.filePath(u"ete.saison"_s)});
    EXPECT_EQ(absente.exitCode, 1);
    EXPECT_TRUE(absente.out.isEmpty());
    EXPECT_TRUE(absente.err.contains("ete.saison")) << absente.err.toStdString();

    // Every race read: exit code 0.
    TSaison saison = TSaison::Charge(Fichier());
    // Drops soirees/3.run, the entry without a file. The two that remain can be read, so the error
    // output must be empty.
    saison.Courses.removeLast();
    saison.Enregistre(Fichier());
    const TCliRun complete = RunCli({u"season"_s, Fichier()});
    EXPECT_EQ(complete.exitCode, 0);
    EXPECT_TRUE(complete.err.isEmpty());
}

} // namespace
