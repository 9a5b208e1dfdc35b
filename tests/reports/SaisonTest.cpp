/*
 * Checks the season standings from race files to printed table, and the season file that describes
 * them. The fixture writes each night into a temporary folder and lists it in saison_;
 * ChargeCourses then loads the nights, CalculeSaison ranks the pilots and GrilleSaison lays the
 * result out as a grid. Standings are a snapshot: after a change to saison_, such as a merge or a
 * split, they must be computed again. The remaining tests take names, JSON, paths and the points
 * scale on their own, without race files.
 */
#include "reports/UCalculSaison.h"
#include "reports/UTableSaison.h"

#include "fakes/SeasonFixture.h"
#include "fakes/TestGlobals.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString MiniZ = u"Mini-Z"_s;

// A night's finish order by pilot names, all of one club; an empty order is a night where
// Mini-Z did not run (the race holds another category).
using TOrdre = std::vector<QString>;

std::unique_ptr<TCourse> Soiree(const TOrdre& noms)
{
    std::vector<TArrivee> ordre;
    for (const QString& nom : noms)
        ordre.push_back({nom, u"Club"_s});
    if (noms.empty())
        return SoireeSaison(u"Buggy"_s, {{u"Autre"_s, u"Club"_s}});
    return SoireeSaison(MiniZ, ordre);
}

// The season over these nights, written as files of a temporary folder.
class Saison : public testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }

    // Only the merge test saves a season here. Elsewhere the path alone is used, to find the race
    // files that lie beside it.
    QString Fichier() const { return dossier_.filePath(u"saison.saison"_s); }

    // Writes the race and adds its file to the season. The order of the calls is the order of the
    // nights, which decides index, dropped night and displayed name in the tests.
    void Ajoute(const QString& nom, const TCourse& course)
    {
        saison_.Courses.append(EcritSoiree(QDir(dossier_.path()), nom, course));
    }
    void Nuits(const std::vector<TOrdre>& nuits)
    {
        // Files are numbered from 1, so night 0 is soiree-1.run. A second call in the same test
        // would use the same names again, which is why tests empty the folder in between.
        for (std::size_t n = 0; n < nuits.size(); ++n)
            Ajoute(u"soiree-%1.run"_s.arg(n + 1), *Soiree(nuits[n]));
    }

    // Loads each night again from its file. The nights stay in courses_, where a test can read
    // their states afterwards.
    std::vector<TClassementSaison> Calcule()
    {
        courses_ = ChargeCourses(saison_, Fichier());
        return CalculeSaison(saison_, courses_);
    }
    TClassementSaison CalculeMiniZ()
    {
        // The returned vector lives until the loop ends, so the match can be moved out of it. The
        // category must be spelled exactly Mini-Z here.
        for (TClassementSaison& classement : Calcule())
            if (classement.categorie == MiniZ)
                return std::move(classement);
        // The failure is recorded but the test goes on with empty standings, so callers check the
        // size or the pointer before they use a line.
        ADD_FAILURE() << "no Mini-Z standings";
        return {};
    }

    // The folder is deleted with the fixture, and each test gets a fixture of its own.
    QTemporaryDir dossier_;
    TSaison saison_;
    std::vector<TCourseSaison> courses_;
};

// The pointer leads into the standings passed in, or is null for an unknown name. Keep those
// standings in a variable, and do not use the pointer once they are assigned again.
const TLigneSaison* LigneDe(const TClassementSaison& classement, const QString& nom)
{
    for (const TLigneSaison& ligne : classement.lignes)
        if (ligne.nom == nom)
            return &ligne;
    return nullptr;
}

// The points of each night as the table shows them: "25", "(16)" when dropped, "" when absent.
QStringList ParNuit(const TLigneSaison& ligne)
{
    QStringList textes;
    for (const TResultatCourse& resultat : ligne.courses) {
        // Place 0 marks a night the pilot did not race. A pilot placed beyond the scale did race
        // and shows "0", not an empty text.
        const QString points = resultat.place == 0 ? QString() : QString::number(resultat.points);
        textes.append(resultat.retire ? u'(' + points + u')' : points);
    }
    return textes;
}

// One case: the nights, the points scale and the number of drops go in; the total and the nightly
// texts of one pilot are expected back.
struct TCasPoints
{
    const char* nom;
    std::vector<TOrdre> nuits;
    std::vector<int> bareme;
    int retires;
    QString pilote;
    std::int64_t points;
    QStringList parNuit;
};

TEST_F(Saison, SeasonPointsAndDroppedResults)
{
    const std::vector<int> defaut = TSaison::BaremeParDefaut();
    // Each name spells the finish order, so in cab C wins, A is second and B third. The default
    // scale starts with 25, 20, 16.
    const TOrdre abc{u"A"_s, u"B"_s, u"C"_s};
    const TOrdre bac{u"B"_s, u"A"_s, u"C"_s};
    const TOrdre cab{u"C"_s, u"A"_s, u"B"_s};
    // Example: over abc, bac and cab, B gets 20, 25 and 16; one drop strikes the 16 and leaves 45.
    // A gets 25, 20 and 20, and of the equal results the later is struck. A missed night uses up a
    // drop, but a night without the category does not: there B loses its 16 and keeps 20.
    const TCasPoints cas[] = {
        {"every result counts without drops",
         {abc, bac},
         defaut,
         0,
         u"C"_s,
         32,
         {u"16"_s, u"16"_s}},
        {"the worst result is struck",
         {abc, bac, cab},
         defaut,
         1,
         u"B"_s,
         45,
         {u"20"_s, u"25"_s, u"(16)"_s}},
        {"equal worst results: the later night is struck",
         {abc, bac, cab},
         defaut,
         1,
         u"A"_s,
         45,
         {u"25"_s, u"20"_s, u"(20)"_s}},
        {"a missed night is the result dropped",
         {abc, {u"B"_s, u"C"_s}, abc},
         defaut,
         1,
         u"A"_s,
         50,
         {u"25"_s, QString(), u"25"_s}},
        {"two drops: the miss and the worst",
         {abc, {u"B"_s, u"C"_s}, cab},
         defaut,
         2,
         u"A"_s,
         25,
         {u"25"_s, QString(), u"(20)"_s}},
        {"drops never leave less than one result", {cab}, defaut, 2, u"B"_s, 16, {u"16"_s}},
        {"a night without the category takes no drop",
         {abc, {}, cab},
         defaut,
         1,
         u"B"_s,
         20,
         {u"20"_s, QString(), u"(16)"_s}},
        {"an edited scale, no points beyond it",
         {abc, cab},
         {3, 1},
         0,
         u"C"_s,
         3,
         {u"0"_s, u"3"_s}},
    };
    for (const TCasPoints& c : cas) {
        SCOPED_TRACE(c.nom);
        saison_ = TSaison();
        saison_.Bareme = c.bareme;
        saison_.ResultatsRetires = c.retires;
        // All cases share one folder and the same file names, so the files of the previous case
        // are removed first.
        QDir(dossier_.path()).removeRecursively();
        QDir().mkpath(dossier_.path());
        Nuits(c.nuits);
        // Kept in a variable because ligne points into it.
        const TClassementSaison classement = CalculeMiniZ();
        const TLigneSaison* ligne = LigneDe(classement, c.pilote);
        ASSERT_NE(ligne, nullptr);
        EXPECT_EQ(ligne->points, c.points);
        // The total alone would not show which of two equal nights was struck.
        EXPECT_EQ(ParNuit(*ligne), c.parNuit);
    }
}

TEST_F(Saison, SeasonLineShowsBestPlaceAndNightsRaced)
{
    // B comes 2nd, 2nd and 1st for 65 points and C gets 16 + 25 + 20 = 61. A misses the second
    // night and has 25 + 16 = 41, with two nights raced.
    Nuits({{u"A"_s, u"B"_s, u"C"_s}, {u"C"_s, u"B"_s}, {u"B"_s, u"C"_s, u"A"_s}});
    const TClassementSaison classement = CalculeMiniZ();
    ASSERT_EQ(classement.lignes.size(), 3u);
    const TLigneSaison& b = *LigneDe(classement, u"B"_s);
    EXPECT_EQ(b.meilleurePlace, 1);
    EXPECT_EQ(b.nbCourses, 3);
    EXPECT_EQ(b.points, 20 + 20 + 25);
    const TLigneSaison& a = *LigneDe(classement, u"A"_s);
    EXPECT_EQ(a.nbCourses, 2);
    EXPECT_EQ(a.meilleurePlace, 1);
    EXPECT_EQ(classement.lignes[0].nom, u"B"_s);
    EXPECT_EQ(classement.lignes[0].place, 1);
}

TEST_F(Saison, SeasonTiesAreBrokenByBetterResultsThenBestPlace)
{
    // A: 25 + 11 (places 1 and 5), B: 20 + 16 (places 2 and 3): 36 each, A has the better result.
    Nuits({{u"A"_s, u"B"_s, u"X"_s, u"Y"_s, u"Z"_s}, {u"X"_s, u"Y"_s, u"B"_s, u"Z"_s, u"A"_s}});
    TClassementSaison classement = CalculeMiniZ();
    const TLigneSaison* a = LigneDe(classement, u"A"_s);
    const TLigneSaison* b = LigneDe(classement, u"B"_s);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->points, 36);
    EXPECT_EQ(b->points, 36);
    // X leads with 16 + 25 = 41 points, so A and B are not at the top; only their order to each
    // other is checked.
    EXPECT_EQ(b->place, a->place + 1);

    // Places 1 and 2 give the same points: the best place decides.
    saison_ = TSaison();
    // The folder is emptied and the season made new, so the nights above do not count. With two
    // values in the scale, A and B get 10 each and C, in third place, gets 0.
    saison_.Bareme = {10, 10};
    QDir(dossier_.path()).removeRecursively();
    QDir().mkpath(dossier_.path());
    Nuits({{u"A"_s, u"B"_s, u"C"_s}});
    classement = CalculeMiniZ();
    ASSERT_EQ(classement.lignes.size(), 3u);
    EXPECT_EQ(classement.lignes[0].nom, u"A"_s);
    EXPECT_EQ(classement.lignes[0].place, 1);
    EXPECT_EQ(classement.lignes[1].nom, u"B"_s);
    EXPECT_EQ(classement.lignes[1].place, 2);
}

TEST_F(Saison, SeasonPilotsEqualOnEveryTieBreakShareTheirPlace)
{
    // Bea and Alain both have 25 and 20 points and a best place of 1, so nothing separates them.
    // They share place 1, and Chris with 32 is third, not second. Alain is listed first although
    // Bea won the first night.
    Nuits({{u"Bea"_s, u"Alain"_s, u"Chris"_s}, {u"Alain"_s, u"Bea"_s, u"Chris"_s}});
    const TClassementSaison classement = CalculeMiniZ();
    ASSERT_EQ(classement.lignes.size(), 3u);
    EXPECT_EQ(classement.lignes[0].nom, u"Alain"_s);
    EXPECT_EQ(classement.lignes[1].nom, u"Bea"_s);
    EXPECT_EQ(classement.lignes[0].place, 1);
    EXPECT_EQ(classement.lignes[1].place, 1);
    EXPECT_EQ(classement.lignes[2].place, 3);
    const TGrid grille = GrilleSaison(classement);
    EXPECT_EQ(grille.Cell(0, 1), u"1"_s);
    EXPECT_EQ(grille.Cell(0, 2), u"1"_s);
    EXPECT_EQ(grille.Cell(0, 3), u"3"_s);
}

TEST(SeasonNames, FoldCaseAccentsAndBlanks)
{
    // Blanks at both ends go, and a run of blanks inside counts as one.
    EXPECT_EQ(PlieNom(u"  Zoé   LEFÈVRE "_s), PlieNom(u"zoe lefevre"_s));
    EXPECT_EQ(PlieNom(u"Chloé Fournier"_s), u"chloe fournier"_s);
    // One letter can become two: Œ folds to oe and ß to ss.
    EXPECT_EQ(PlieNom(u"ŒUVRE Müller Straße"_s), u"oeuvre muller strasse"_s);
    EXPECT_EQ(PlieNom(u"Iñés"_s), u"ines"_s);
    // Folding only evens out spelling; one letter more is still another name.
    EXPECT_NE(PlieNom(u"Zoé Lefèvre"_s), PlieNom(u"Zoé Lefèvres"_s));
}

TEST_F(Saison, SeasonMatchesPilotsByNameAndClubWithoutCaseOrAccents)
{
    // Zoé wins both nights under two spellings and must end with 25 + 25 = 50. Paul is second on
    // both nights but for two clubs, which makes two lines.
    Ajoute(u"1.run"_s, *SoireeSaison(MiniZ, {{u"Zoé Lefèvre"_s, u"RC Club Lyon"_s},
                                             {u"Paul Martin"_s, u"Les Bolides"_s}}));
    Ajoute(u"2.run"_s, *SoireeSaison(u" mini-z "_s, {{u"ZOE  LEFEVRE"_s, u"rc club lyon"_s},
                                                     {u"Paul Martin"_s, u"RC Club Lyon"_s}}));
    // All categories are taken, not just Mini-Z, to see that " mini-z " did not become a second
    // one.
    const std::vector<TClassementSaison> classements = Calcule();
    ASSERT_EQ(classements.size(), 1u) << "one category, whatever its spelling";
    const TClassementSaison& classement = classements[0];
    ASSERT_EQ(classement.lignes.size(), 3u) << "Paul of another club is another pilot";
    // The name is folded for matching only; the line shows it as typed, double blank included.
    EXPECT_EQ(classement.lignes[0].points, 50);
    EXPECT_EQ(classement.lignes[0].nbCourses, 2);
    EXPECT_EQ(classement.lignes[0].nom, u"ZOE  LEFEVRE"_s) << "named as in the last night";
}

TEST_F(Saison, SeasonManualMergeAndSplitAreKeptInTheSeasonFile)
{
    Ajoute(u"1.run"_s, *SoireeSaison(MiniZ, {{u"Zoé Lefèvre"_s, u"RC Lyon"_s},
                                             {u"Paul Martin"_s, u"Bolides"_s}}));
    Ajoute(u"2.run"_s, *SoireeSaison(MiniZ, {{u"Z. Lefevre"_s, u"RC Lyon"_s},
                                             {u"Paul Martin"_s, u"Bolides"_s}}));
    // Three lines: Zoé, Z. Lefevre, and Paul over both nights. The two spellings differ by more
    // than case and accents, so they are not matched without help.
    TClassementSaison classement = CalculeMiniZ();
    ASSERT_EQ(classement.lignes.size(), 3u);
    // Fusionne takes lines of the current standings and records the group in the season. The
    // standings do not change until they are computed again.
    Fusionne(saison_,
             {LigneDe(classement, u"Zoé Lefèvre"_s), LigneDe(classement, u"Z. Lefevre"_s)});
    saison_.Enregistre(Fichier());

    // The season in memory is replaced by the one read from the file, so the merge can only come
    // from there.
    saison_ = TSaison::Charge(Fichier());
    classement = CalculeMiniZ();
    ASSERT_EQ(classement.lignes.size(), 2u);
    // The merged pilot won both nights, 25 + 25 = 50, and stands before Paul with 20 + 20 = 40.
    // This reference and paul below are no longer valid once classement is assigned again.
    const TLigneSaison& zoe = classement.lignes[0];
    EXPECT_EQ(zoe.points, 50);
    EXPECT_TRUE(zoe.fusionne);
    EXPECT_EQ(zoe.identites.size(), 2u);

    // Paul is matched over both nights; taken apart, each night is a pilot of its own.
    const TLigneSaison* paul = LigneDe(classement, u"Paul Martin"_s);
    ASSERT_NE(paul, nullptr);
    // Paul was matched by name and club, not by hand, so fusionne is false although the line
    // covers two nights.
    EXPECT_FALSE(paul->fusionne);
    ASSERT_TRUE(Separe(saison_, *paul));
    saison_.Enregistre(Fichier());
    saison_ = TSaison::Charge(Fichier());
    classement = CalculeMiniZ();
    // The merged pilot comes first, then two lines for Paul with one night and 20 points each.
    ASSERT_EQ(classement.lignes.size(), 3u);
    EXPECT_EQ(classement.lignes[1].nbCourses, 1);
    EXPECT_EQ(classement.lignes[2].nbCourses, 1);

    // The merge taken apart again gives the two names back.
    ASSERT_TRUE(Separe(saison_, classement.lignes[0]));
    EXPECT_TRUE(saison_.Fusions.empty());
    // Zoé, Z. Lefevre and two lines for Paul: undoing the merge leaves Paul's split in place.
    EXPECT_EQ(CalculeMiniZ().lignes.size(), 4u);
}

TEST_F(Saison, SeasonMergesOfMergedPilotsMakeOneGroup)
{
    // All three race the same night, so a merge here joins several results of one race.
    Ajoute(u"1.run"_s, *SoireeSaison(MiniZ, {{u"A"_s, {}}, {u"B"_s, {}}, {u"C"_s, {}}}));
    TClassementSaison classement = CalculeMiniZ();
    Fusionne(saison_, {LigneDe(classement, u"A"_s), LigneDe(classement, u"B"_s)});
    classement = CalculeMiniZ();
    ASSERT_EQ(classement.lignes.size(), 2u);
    // One of the two lines is already the group of A and B. Merging it with C must extend that
    // group to three identities, not add a second group beside it.
    Fusionne(saison_, {&classement.lignes[0], &classement.lignes[1]});
    ASSERT_EQ(saison_.Fusions.size(), 1u);
    EXPECT_EQ(saison_.Fusions[0].size(), 3u);
    classement = CalculeMiniZ();
    ASSERT_EQ(classement.lignes.size(), 1u);
    EXPECT_EQ(classement.lignes[0].points, 25) << "one night: the better place counts";
}

TEST_F(Saison, SeasonNamesMissingDamagedAndOtherCategoryFilesAndComputesTheRest)
{
    // With the category named, the race that holds only Buggy is expected to be reported as
    // AutreCategorie.
    saison_.Categories = {MiniZ};
    Ajoute(u"1.run"_s, *Soiree({u"A"_s, u"B"_s}));
    saison_.Courses.append(u"absente.run"_s);
    // This file exists but holds plain text, so its state must be Endommagee and not Absente.
    QFile abime(dossier_.filePath(u"abimee.run"_s));
    ASSERT_TRUE(abime.open(QIODevice::WriteOnly));
    abime.write("not a race file at all");
    abime.close();
    saison_.Courses.append(u"abimee.run"_s);
    Ajoute(u"buggy.run"_s, *Soiree({}));
    Ajoute(u"5.run"_s, *Soiree({u"B"_s, u"A"_s}));

    // This call also fills courses_, so it has to come before the states are read. They stand in
    // the order of the season: good, missing, damaged, other category, good.
    const TClassementSaison classement = CalculeMiniZ();
    ASSERT_EQ(courses_.size(), 5u);
    EXPECT_EQ(courses_[1].etat, TEtatCourse::Absente);
    EXPECT_EQ(courses_[2].etat, TEtatCourse::Endommagee);
    EXPECT_EQ(courses_[3].etat, TEtatCourse::AutreCategorie);
    // Only the three bad nights are listed, in season order, each starting with its file name.
    const QStringList problemes = ProblemesCourses(courses_);
    ASSERT_EQ(problemes.size(), 3);
    EXPECT_TRUE(problemes[0].startsWith(u"absente.run"_s));
    EXPECT_TRUE(problemes[1].startsWith(u"abimee.run"_s));
    EXPECT_TRUE(problemes[2].startsWith(u"buggy.run"_s));
    EXPECT_FALSE(problemes[1].contains(dossier_.path())) << "the reason, not the path again";
    ASSERT_EQ(classement.lignes.size(), 2u);
    // Both pilots have a first and a second place, 25 + 20 = 45, from the two good nights. These
    // are the true entries of courue, at index 0 and 4.
    EXPECT_EQ(classement.lignes[0].points, 45);
    EXPECT_EQ(classement.courue, (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(Saison, SeasonRanksANightByItsFinalThenTheStandingsItLeftOut)
{
    // The standings are A to E in that order. The final that ran has C and A in its first group, D
    // and B in its second, and E in neither.
    auto course = std::make_unique<TCourse>();
    TCategorie& miniZ = AjouteCategorieSaison(
        *course, MiniZ, {{u"A"_s, {}}, {u"B"_s, {}}, {u"C"_s, {}}, {u"D"_s, {}}, {u"E"_s, {}}});
    // An older final without results, then the final that ran: C wins final A.
    TCategorie& vide = *course->NouvelleCategorie();
    vide.Libelle = MiniZ + u" - Finale"_s;
    vide.Finale = true;
    AjouteFinaleSaison(*course, miniZ, {{u"C"_s, u"A"_s}, {u"D"_s, u"B"_s}});

    // Lists the ranking of the night by name for either rule. An entry without a pilot shows as
    // "?", so a gap would be seen in the comparison.
    const auto noms = [&](TClassementRetenu retenu) {
        QStringList liste;
        for (const TPilote* pilote : RangsDeLaCourse(*course, miniZ, retenu))
            liste.append(pilote ? pilote->NomPilote : u"?"_s);
        return liste;
    };
    // The groups follow one another, C and A, then D and B; E, who was in no group, comes last
    // from the standings.
    EXPECT_EQ(noms(TClassementRetenu::Finale),
              (QStringList{u"C"_s, u"A"_s, u"D"_s, u"B"_s, u"E"_s}));
    EXPECT_EQ(noms(TClassementRetenu::Classement),
              (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
    Ajoute(u"finale.run"_s, *course);
    const std::vector<TClassementSaison> classements = Calcule();
    ASSERT_EQ(classements.size(), 1u) << "a final is not a category of the season";
    // C is third in the standings but won the final, and gets the 25 points of a winner.
    EXPECT_EQ(classements[0].lignes[0].nom, u"C"_s);
    EXPECT_EQ(classements[0].lignes[0].points, 25);
}

TEST(SeasonFile, JsonRoundTripAndDefaults)
{
    // The values differ from the defaults checked at the end, so a member lost on the way through
    // JSON would show.
    TSaison saison;
    saison.Titre = u"Championnat d'hiver – 2025"_s;
    // Course names come back exactly as written, accents and backslashes included; they are only
    // resolved into paths by CheminCourse.
    saison.Courses = {u"soirées/1.run"_s, u"C:\\courses\\2.run"_s};
    // A 0 at the end of the scale must survive as well.
    saison.Bareme = {10, 8, 0};
    saison.ResultatsRetires = 2;
    saison.Classement = TClassementRetenu::Classement;
    saison.Categories = {u"Mini-Z"_s};
    // An identity is a name, a club and a race file. The group mixes one without a file and one
    // tied to 2.run, so both forms are written and read.
    saison.Fusions = {{{u"Zoé"_s, u"RC"_s, {}}, {u"Zoe"_s, u"RC"_s, u"2.run"_s}}};
    saison.Separations = {{u"Paul"_s, {}, u"soirées/1.run"_s}};
    const TSaison relue = TSaison::FromJson(saison.ToJson(), u"s.saison"_s);
    EXPECT_EQ(relue.Titre, saison.Titre);
    EXPECT_EQ(relue.Courses, saison.Courses);
    EXPECT_EQ(relue.Bareme, saison.Bareme);
    EXPECT_EQ(relue.ResultatsRetires, 2);
    EXPECT_EQ(relue.Classement, TClassementRetenu::Classement);
    EXPECT_EQ(relue.Categories, saison.Categories);
    EXPECT_EQ(relue.Fusions, saison.Fusions);
    EXPECT_EQ(relue.Separations, saison.Separations);

    // Format alone makes a valid season, and the other members take their defaults.
    const TSaison minimale = TSaison::FromJson(R"({"Format": "korv-saison"})", u"s.saison"_s);
    EXPECT_EQ(minimale.Bareme, TSaison::BaremeParDefaut());
    EXPECT_EQ(minimale.ResultatsRetires, 0);
    EXPECT_EQ(minimale.Classement, TClassementRetenu::Finale);
}

TEST(SeasonFile, WrongContentIsNamed)
{
    // Each text is paired with a part of the message expected for it. The place is given as a path
    // from the root $, with indexes from 0: the -1 in [25, -1] is $.Bareme[1].
    const struct
    {
        const char* json;
        const char* dit;
    } cas[] = {
        {"[1]", "$: an object"},
        {"{\"Format\": \"korv-course\"}", "$.Format"},
        {"{\"Format\": \"korv-saison\", \"Titres\": \"x\"}", "$.Titres: unknown member"},
        {"{\"Format\": \"korv-saison\", \"Bareme\": [25, -1]}", "$.Bareme[1]"},
        {"{\"Format\": \"korv-saison\", \"Bareme\": [2.5]}", "$.Bareme[0]"},
        {"{\"Format\": \"korv-saison\", \"ResultatsRetires\": \"1\"}", "$.ResultatsRetires"},
        {"{\"Format\": \"korv-saison\", \"Classement\": \"best\"}", "$.Classement"},
        {"{\"Format\": \"korv-saison\", \"Separations\": [{\"Nom\": \"P\"}]}",
         "$.Separations[0].Course"},
        {"{\"Format\": \"korv-saison\", \"Fusions\": [[{\"Nom\": 3}]]}", "$.Fusions[0][0].Nom"},
        {"{\"Format\": \"korv-saison\"", "not JSON"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.json);
        // The failure line is reached only when the content was accepted. An exception of another
        // type is not caught here and fails the test too.
        try {
            TSaison::FromJson(c.json, u"hiver.saison"_s);
            ADD_FAILURE() << "accepted";
        } catch (const ESaison& erreur) {
            // The message starts with the file name passed in, so that the user knows which season
            // is meant.
            EXPECT_TRUE(QString::fromUtf8(erreur.what()).startsWith(u"hiver.saison: "_s))
                << erreur.what();
            EXPECT_TRUE(QString::fromUtf8(erreur.what()).contains(QString::fromUtf8(c.dit)))
                << erreur.what();
        }
    }
}

TEST(SeasonFile, RaceFilesAreFoundFromTheSeasonFolder)
{
    // An absolute folder of this system (a drive letter on Windows).
    const QString racine = QDir::cleanPath(QDir::tempPath());
    // None of these files is created; only the path texts are compared. A backslash counts as a
    // folder separator, .. climbs from the season's folder to club/2024, and an absolute path
    // stays as it is.
    const QString saison = racine + u"/club/2025/hiver.saison"_s;
    EXPECT_EQ(TSaison::CheminCourse(saison, u"soirees\\1.run"_s),
              racine + u"/club/2025/soirees/1.run"_s);
    EXPECT_EQ(TSaison::CheminCourse(saison, u"../2024/5.run"_s), racine + u"/club/2024/5.run"_s);
    EXPECT_EQ(TSaison::CheminCourse(saison, racine + u"/autre/6.run"_s),
              racine + u"/autre/6.run"_s);
}

TEST(SeasonFile, ScaleAsText)
{
    // Blanks, dashes, commas and semicolons all separate values, also several in a row. Writing
    // uses a single dash.
    std::vector<int> bareme;
    ASSERT_TRUE(LitBareme(u" 25-20, 16 ;13  11 "_s, bareme));
    EXPECT_EQ(bareme, (std::vector<int>{25, 20, 16, 13, 11}));
    EXPECT_EQ(TexteBareme(bareme), u"25-20-16-13-11"_s);
    // Refused are an empty text, a letter, a decimal and a value as large as 2000000. The scale
    // read above stays in bareme to show that a failed read leaves it untouched.
    for (const QString& faux : {u""_s, u"25-x"_s, u"25 3.5"_s, u"25 2000000"_s})
        EXPECT_FALSE(LitBareme(faux, bareme)) << faux.toStdString();
    EXPECT_EQ(bareme, (std::vector<int>{25, 20, 16, 13, 11})) << "a wrong text changes nothing";
}

TEST_F(Saison, SeasonTableStrikesDroppedResultsInEveryOutput)
{
    // Each pilot has one 25 and one 20, so with one drop both lose the 20 and end equal on 25.
    saison_.ResultatsRetires = 1;
    Nuits({{u"A"_s, u"B"_s}, {u"B"_s, u"A"_s}});
    const TGrid grille = GrilleSaison(CalculeMiniZ());
    // Place, name, club and total come first, then one column for each of the two nights, then
    // best place and nights raced. Columns 4 and 5 are therefore the nights, headed 1 and 2.
    ASSERT_EQ(grille.ColCount(), 8);
    EXPECT_EQ(grille.Cell(4, 0), u"1"_s);
    EXPECT_EQ(grille.Cell(5, 0), u"2"_s);
    // A: 25 kept, 20 dropped.
    EXPECT_EQ(grille.Cell(1, 1), u"A"_s);
    EXPECT_EQ(grille.Cell(3, 1), u"25"_s);
    EXPECT_FALSE(grille.Roles(4, 1).dropped);
    EXPECT_TRUE(grille.Roles(5, 1).dropped);
    // The cell keeps the plain 20 and the drop is only a role. Each output adds its own sign,
    // brackets in CSV and <S> in HTML.
    EXPECT_EQ(grille.Cell(5, 1), u"20"_s);

    const QStringList csv = LignesCsvSaison(grille);
    // The last two values are best place 1 and 2 nights raced; the dropped night still counts as
    // raced.
    EXPECT_EQ(csv[1], u"1;A;Club;25;25;(20);1;2;"_s);
    const QStringList html = LignesHtmlSaison(u"Saison - Hiver"_s, MiniZ, grille);
    EXPECT_EQ(html[0], u"<strong>Saison - Hiver</strong><br>"_s);
    EXPECT_TRUE(html.join(u'\n').contains(u"<S>20</S>"_s));
    EXPECT_EQ(html.join(u'\n').count(u"<S>"_s), 2) << "one dropped result a pilot";
    // A slash would split the file name into folders, so it becomes a dash.
    EXPECT_EQ(NomExportSaison(u"Saison - 2024/25"_s, MiniZ), u"Saison - 2024-25 - Mini-Z.html"_s);
}

} // namespace
