/*
 * Checks the standings built from a category's finished rounds, and the finals drawn from those
 * standings. The tests add pilots and rounds to a category, let Calculer fill a standings list
 * from it, then read that list directly or through GrilleClassement, which needs the category too
 * for names and clubs. Calculer has to run before the list or grid is read, because both reflect
 * its last run. Title, export and print texts are compared with literal strings. The later tests
 * hand a ranked list to GenererFinale, which adds a category holding the finals to a course.
 * Language lines and settings are shared by the whole program, so they are reset before each test.
 */
#include "reports/UClassement.h"

#include "fakes/TestGlobals.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The hour is fixed at 0, so a single value stays under sixty minutes; totals past an hour come
// from adding rounds together.
TDateTime Mn(int minutes, int seconds, int milliseconds = 0)
{
    return EncodeTime(0, minutes, seconds, milliseconds);
}

// One pilot's line in a round, in the order the tests' brace lists use: id, laps, total time, best
// lap. Changing the field order would silently change those lists.
struct TResultat
{
    std::int32_t id;
    std::int32_t tours;
    TDateTime total;
    // Left at 0 when a test does not care about the best lap. A 0 is not taken as the fastest lap:
    // Sprint's second round has none, and the 15 seconds of the first round still stand.
    TDateTime meilleur = 0;
};

class Classement : public testing::Test
{
protected:
    // Some tests change Lang() or Settings() and restore nothing themselves, so the reset has to
    // come before each test.
    void SetUp() override { ResetGlobals(); }

    TPilote& Pilote(const QString& nom, const QString& club = {},
                    const QStringList& frequences = {})
    {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        pilote->Club = club;
        pilote->Frequences = frequences;
        // Taken before the move, because the unique_ptr is null afterwards. The pilot object
        // itself stays where it is on the heap, so callers can go on using the reference.
        TPilote& added = *pilote;
        categorie_.Pilotes.Add(std::move(pilote));
        return added;
    }

    // Adds a round to the series with its results already in place, as if it had been run. The
    // results may be listed in any order, since places are worked out from laps and time, not from
    // the position in the list.
    static TManche& Manche(TSerie& serie, const std::vector<TResultat>& resultats,
                           bool terminee = true)
    {
        TManche& manche = *serie.Manches.NouvelleManche();
        QStringList ids;
        for (const TResultat& r : resultats)
            ids.append(QString::number(r.id));
        // Comes before the loop below, which writes the per-pilot arrays by index without sizing
        // them. Position i means the same pilot in the id list and in each of those arrays.
        manche.SetPilotes(ids);
        for (std::size_t i = 0; i < resultats.size(); ++i) {
            manche.Tours[i] = resultats[i].tours;
            manche.TempsTotal[i] = resultats[i].total;
            manche.MeilleurTour[i] = resultats[i].meilleur;
            // One entry per lap, so the length agrees with the lap count. The zeros are fillers:
            // the expected totals and best laps come from the two fields set above.
            manche.TempsParTour[i].assign(static_cast<std::size_t>(resultats[i].tours), 0.0);
        }
        // Only finished rounds count in the standings; passing false builds a round that must be
        // ignored.
        manche.Terminee = terminee;
        return manche;
    }

    // Ids of the standings in order.
    std::vector<std::int32_t> Ordre() const
    {
        std::vector<std::int32_t> ids;
        for (const auto& entree : liste_)
            ids.push_back(entree->Id);
        return ids;
    }

    // The id must be in the standings, as the index found is used directly. Tests about an absent
    // pilot compare IndexOfId with -1 instead.
    const TPtPilote& Standing(std::int32_t id) const { return *liste_[liste_.IndexOfId(id)]; }

    TCategorie categorie_;
    // Output of Calculer. Running it again replaces the previous standings rather than adding to
    // them, which the tests that call it several times rely on.
    TPtLstPilote liste_;
};

// The 12-lap round has the shortest time and the fastest lap, so it is dropped only if laps are
// compared before time. The two 13-lap rounds remain: 5:10 + 5:05 = 10:15, with 21.5 s as the
// better of their best laps.
TEST_F(Classement, LapsMethodKeepsTheBestRoundsByLapsThenTime)
{
    const std::int32_t id = Pilote(u"Paul"_s).Id;
    TSerie& serie = *categorie_.NouvelleSerie();
    Manche(serie, {{id, 12, Mn(5, 1), Mn(0, 20, 100)}});
    Manche(serie, {{id, 13, Mn(5, 10), Mn(0, 21, 500)}});
    Manche(serie, {{id, 13, Mn(5, 5), Mn(0, 22)}});

    // The result is 3, the number of rounds in the series, and not the 2 rounds kept.
    EXPECT_EQ(Calculer(categorie_, TMethodeCalcul::ToursTemps, 2, liste_), 3);
    const TPtPilote& paul = Standing(id);
    EXPECT_EQ(paul.ToursRetenus, (TIntArray{13, 13}));
    EXPECT_EQ(paul.TotalTours, 26);
    EXPECT_EQ(FormatNnSsZzz(paul.TotalTemps), u"10:15:000"_s);
    // The best lap comes from the kept rounds only, not from the 12-lap round.
    EXPECT_EQ(FormatNnSsZzz(paul.MeilleurTour), u"00:21:500"_s);
    // The points set is independent: places 1, 1, 1 keep two firsts.
    EXPECT_EQ(paul.TotalPoints, 2);
}

TEST_F(Classement, PointsMethodKeepsTheSmallestPlaces)
{
    const std::int32_t a = Pilote(u"A"_s).Id;
    const std::int32_t b = Pilote(u"B"_s).Id;
    const std::int32_t c = Pilote(u"C"_s).Id;
    const std::int32_t d = Pilote(u"D"_s).Id;
    TSerie& serie = *categorie_.NouvelleSerie();
    // A: 3rd, 1st, 2nd. B: 1st, 2nd. D ran only the last round, second.
    Manche(serie, {{a, 8, Mn(5, 3)}, {b, 10, Mn(5, 0)}, {c, 9, Mn(5, 0)}});
    Manche(serie, {{a, 11, Mn(5, 3)}, {b, 10, Mn(5, 0)}, {c, 9, Mn(5, 0)}});
    Manche(serie, {{a, 11, Mn(5, 3)}, {d, 12, Mn(5, 0)}});

    Calculer(categorie_, TMethodeCalcul::Points, 2, liste_);
    // Kept places are stored worst first: of A's places 3, 1 and 2, the 3 is dropped and {2, 1}
    // remains.
    EXPECT_EQ(Standing(a).PointsRetenus, (TIntArray{2, 1}));
    EXPECT_EQ(Standing(a).TotalPoints, 3);
    EXPECT_EQ(Standing(b).TotalPoints, 3);
    // One round in second place is 2 points: ahead of 1 + 2.
    EXPECT_EQ(Standing(d).TotalPoints, 1);
    // D's 12 laps beat A's 11 in the last round, giving place 1. With only one round run, the
    // other slot holds PasDePoints, which adds nothing to the total.
    EXPECT_EQ(Standing(d).PointsRetenus, (TIntArray{TPtPilote::PasDePoints, 1}));
    // C came second with 9 laps in the first round and third in the next: 2 + 3 = 5.
    EXPECT_EQ(Standing(c).TotalPoints, 5);
    // Equal points: more laps first (A kept 11 + 11, B 10 + 10).
    EXPECT_EQ(Ordre(), (std::vector<std::int32_t>{d, a, b, c}));
}

// A pilot with fewer rounds than the number kept is not penalised for the missing ones. Une has a
// single place of 2, Deux has 1 + 2 = 3 and Autre has a single 1, hence the order Autre, Une,
// Deux.
TEST_F(Classement, OneRoundInSecondPlaceBeatsAWinAndASecond)
{
    const std::int32_t deux = Pilote(u"Deux manches"_s).Id;
    const std::int32_t une = Pilote(u"Une manche"_s).Id;
    const std::int32_t autre = Pilote(u"Autre"_s).Id;
    const std::int32_t absent = Pilote(u"Absent"_s).Id;
    TSerie& serie = *categorie_.NouvelleSerie();
    Manche(serie, {{deux, 10, Mn(5, 0)}, {une, 9, Mn(5, 0)}});
    Manche(serie, {{deux, 9, Mn(5, 0)}, {autre, 10, Mn(5, 0)}});
    // A round not finished counts for nobody.
    Manche(serie, {{une, 20, Mn(5, 0)}, {absent, 30, Mn(5, 0)}}, false);

    Calculer(categorie_, TMethodeCalcul::Points, 2, liste_);
    EXPECT_EQ(Standing(une).TotalPoints, 2);
    EXPECT_EQ(Standing(une).PointsRetenus, (TIntArray{TPtPilote::PasDePoints, 2}));
    // Still the 9 laps of the finished round; the 20 laps of the unfinished one are left out of
    // the laps as well as the points.
    EXPECT_EQ(Standing(une).TotalTours, 9);
    EXPECT_EQ(Standing(deux).TotalPoints, 3);
    EXPECT_EQ(liste_.IndexOfId(absent), -1);
    EXPECT_EQ(Ordre(), (std::vector<std::int32_t>{autre, une, deux}));
}

// With points, a place in one series cannot be compared with a place in another, so the offset
// ranks the whole first series ahead of the second. Rapide wins its round with 30 laps but gets
// 1000 + 1 and comes last.
TEST_F(Classement, SeriesAreOffsetByAThousandPoints)
{
    const std::int32_t lent = Pilote(u"Lent"_s).Id;
    const std::int32_t moyen = Pilote(u"Moyen"_s).Id;
    const std::int32_t rapide = Pilote(u"Rapide"_s).Id;
    Manche(*categorie_.NouvelleSerie(), {{moyen, 9, Mn(5, 0)}, {lent, 5, Mn(5, 0)}});
    Manche(*categorie_.NouvelleSerie(), {{rapide, 30, Mn(5, 0)}});

    Calculer(categorie_, TMethodeCalcul::Points, 2, liste_);
    EXPECT_EQ(Standing(rapide).TotalPoints, 1001);
    // Series are numbered from 0 here, so 1 is the second series.
    EXPECT_EQ(Standing(rapide).NumSerie, 1);
    EXPECT_EQ(Ordre(), (std::vector<std::int32_t>{moyen, lent, rapide}));
    const TGrid grille = GrilleClassement(categorie_, liste_, TMethodeCalcul::Points, 0);
    // Cells are addressed by column, then row. The grid shows the place without the series offset:
    // 1001 appears as 1.
    EXPECT_EQ(grille.Cell(2, 3), u"1"_s);
    EXPECT_EQ(grille.Cell(2, 2), u"2"_s);

    // Laps and time compare directly across series, so no offset applies and 30 laps now lead 9
    // and 5.
    Calculer(categorie_, TMethodeCalcul::ToursTemps, 2, liste_);
    EXPECT_EQ(Ordre(), (std::vector<std::int32_t>{rapide, moyen, lent}));
}

TEST_F(Classement, GridShowsEachTabAndUnknownPilotsByPositionOnly)
{
    const TPilote& zoe = Pilote(u"Zoé <b>"_s, u"RC Club €"_s);
    const std::int32_t paul = Pilote(u"Paul"_s).Id;
    const std::int32_t jamais = Pilote(u"Jamais"_s).Id;
    // An id that no pilot of the category has, standing for a result whose pilot cannot be found.
    const std::int32_t inconnu = 9999;
    TSerie& q1 = *categorie_.NouvelleSerie();
    TSerie& q2 = *categorie_.NouvelleSerie();
    Manche(q1, {{zoe.Id, 14, Mn(5, 2, 250), Mn(0, 19, 800)}, {inconnu, 3, Mn(4, 0)}});
    // Paul ran in both series: he belongs to the first one's tab.
    Manche(q1, {{paul, 10, Mn(5, 0), Mn(0, 25)}});
    Manche(q2, {{paul, 12, Mn(5, 0), Mn(0, 24)}});
    Manche(q2, {{jamais, 20, Mn(5, 0)}}, false);

    Calculer(categorie_, TMethodeCalcul::ToursTemps, 1, liste_);
    EXPECT_EQ(liste_.IndexOfId(jamais), -1);
    // Paul's kept round is the 12-lap one from the second series, yet he stays attached to the
    // first series he ran in.
    EXPECT_EQ(Standing(paul).NumSerie, 0);

    const TGrid general = GrilleClassement(categorie_, liste_, TMethodeCalcul::ToursTemps, 0);
    ASSERT_EQ(general.ColCount(), 6);
    // The heading plus three rows: Zoé, Paul and the unknown id. Jamais ran only an unfinished
    // round and has no row.
    ASSERT_EQ(general.RowCount(), 4);
    const QStringList heading{u"Position"_s, u"Nom"_s,     u"Nb de tours"_s,
                              u"Temps"_s,    u"M. Tour"_s, u"Club"_s};
    const int widths[] = {60, 150, 80, 80, 80, 150};
    for (int col = 0; col < 6; ++col) {
        EXPECT_EQ(general.Cell(col, 0), heading[col]);
        EXPECT_EQ(general.ColWidth(col), widths[col]);
    }
    EXPECT_EQ(general.FixedRows(), 1);
    EXPECT_EQ(general.FixedCols(), 1);
    // The markup in the name stays as typed, because the grid holds plain text; escaping is done
    // when the HTML lines are made.
    const QStringList first{u"1"_s,         u"Zoé <b>"_s,   u"14"_s,
                            u"05:02:250"_s, u"00:19:800"_s, u"RC Club €"_s};
    const QStringList second{u"2"_s, u"Paul"_s, u"12"_s, u"05:00:000"_s, u"00:24:000"_s, {}};
    // The unknown pilot keeps a row and a position, so the numbering has no gap, but the other
    // cells stay blank, including laps and time.
    const QStringList third{u"3"_s, {}, {}, {}, {}, {}};
    for (int col = 0; col < 6; ++col) {
        EXPECT_EQ(general.Cell(col, 1), first[col]) << col;
        EXPECT_EQ(general.Cell(col, 2), second[col]) << col;
        EXPECT_EQ(general.Cell(col, 3), third[col]) << col;
    }

    // Tab 0 is the general standings and tab n is series n - 1. The three ranked entries all
    // belong to the first series, so this tab has as many rows as the general one.
    const TGrid tab1 = GrilleClassement(categorie_, liste_, TMethodeCalcul::ToursTemps, 1);
    ASSERT_EQ(tab1.RowCount(), 4);
    EXPECT_EQ(tab1.Cell(1, 2), u"Paul"_s);
    const TGrid tab2 = GrilleClassement(categorie_, liste_, TMethodeCalcul::ToursTemps, 2);
    // No ranked pilot belongs to the second series, which leaves the heading and one blank row.
    ASSERT_EQ(tab2.RowCount(), 2);
    EXPECT_EQ(tab2.Cell(0, 1), QString());

    // The method given here only chooses the columns; the list is the one already calculated.
    // Points adds a column at index 2 and moves the later ones right, so the club goes from 5 to
    // 6.
    const TGrid points = GrilleClassement(categorie_, liste_, TMethodeCalcul::Points, 0);
    ASSERT_EQ(points.ColCount(), 7);
    EXPECT_EQ(points.Cell(2, 0), u"Points"_s);
    EXPECT_EQ(points.ColWidth(2), 60);
    EXPECT_EQ(points.Cell(6, 1), u"RC Club €"_s);
}

TEST_F(Classement, TotalsOfAnHourOrMoreShowTheirHours)
{
    const std::int32_t endurance = Pilote(u"Endurance"_s).Id;
    const std::int32_t sprint = Pilote(u"Sprint"_s).Id;
    TSerie& serie = *categorie_.NouvelleSerie();
    Manche(serie, {{endurance, 120, Mn(35, 0), Mn(0, 17)}, {sprint, 20, Mn(5, 0), Mn(0, 15)}});
    Manche(serie, {{endurance, 110, Mn(30, 0, 500), Mn(0, 16)}, {sprint, 21, Mn(5, 1)}});

    Calculer(categorie_, TMethodeCalcul::ToursTemps, 2, liste_);
    const TGrid grille = GrilleClassement(categorie_, liste_, TMethodeCalcul::ToursTemps, 0);
    // 65 minutes: the hour is not dropped; under an hour nothing changes.
    EXPECT_EQ(grille.Cell(3, 1), u"1h05:00:500"_s);
    EXPECT_EQ(grille.Cell(3, 2), u"10:01:000"_s);
    QStringList csv;
    GridToCsv(grille, csv);
    ASSERT_EQ(csv.size(), 3);
    // The export rewrites times as hours, minutes and seconds with a decimal comma, so 1h05:00:500
    // becomes 01:05:00,500. Each field is followed by a semicolon, so the empty club gives two at
    // the end.
    EXPECT_EQ(csv[1], u"1;Endurance;230;01:05:00,500;00:00:16,000;;"_s);
    EXPECT_EQ(csv[2], u"2;Sprint;41;00:10:01,000;00:00:15,000;;"_s);
}

// A pilot whose kept rounds hold no lap after the first has no best lap: the cell is blank, as
// in the heat's grid, never "00:00:000".
TEST_F(Classement, NoBestLapIsShownBlank)
{
    const std::int32_t unTour = Pilote(u"Un tour"_s).Id;
    const std::int32_t rapide = Pilote(u"Rapide"_s).Id;
    TSerie& serie = *categorie_.NouvelleSerie();
    // PasDeMeilleurTour marks a round with no best lap. The total of 40 s is still valid and is
    // shown; only the best lap cell is blank.
    Manche(serie,
           {{rapide, 10, Mn(5, 0), Mn(0, 25)}, {unTour, 1, Mn(0, 40), TManche::PasDeMeilleurTour}});

    Calculer(categorie_, TMethodeCalcul::ToursTemps, 2, liste_);
    const TGrid grille = GrilleClassement(categorie_, liste_, TMethodeCalcul::ToursTemps, 0);
    // Makes sure row 2 is the one-lap pilot before its cells are checked; 1 lap ranks behind 10.
    ASSERT_EQ(grille.Cell(1, 2), u"Un tour"_s);
    EXPECT_EQ(grille.Cell(4, 1), u"00:25:000"_s);
    EXPECT_EQ(grille.Cell(4, 2), QString());
    EXPECT_EQ(grille.Cell(3, 2), u"00:40:000"_s);
}

TEST_F(Classement, NoFinishedRoundGivesAHeadingAndOneEmptyRow)
{
    Pilote(u"Paul"_s);
    Manche(*categorie_.NouvelleSerie(), {{categorie_.Pilotes[0]->Id, 5, Mn(1, 0)}}, false);
    EXPECT_EQ(Calculer(categorie_, TMethodeCalcul::ToursTemps, 2, liste_), 1);
    // Being entered in the category is not enough: a pilot joins the standings only through a
    // finished round.
    EXPECT_EQ(liste_.Count(), 0);
    const TGrid grille = GrilleClassement(categorie_, liste_, TMethodeCalcul::ToursTemps, 0);
    ASSERT_EQ(grille.RowCount(), 2);
    for (int col = 0; col < grille.ColCount(); ++col)
        EXPECT_EQ(grille.Cell(col, 1), QString());
}

TEST_F(Classement, BestRoundsBelowOneCountAsOneAndHugeCountsStayCheap)
{
    const std::int32_t id = Pilote(u"Paul"_s).Id;
    TSerie& serie = *categorie_.NouvelleSerie();
    Manche(serie, {{id, 10, Mn(5, 0)}});
    Manche(serie, {{id, 12, Mn(5, 0)}});

    // Zero and negative counts keep one round, the 12-lap one.
    for (const int n : {0, -5}) {
        Calculer(categorie_, TMethodeCalcul::ToursTemps, n, liste_);
        EXPECT_EQ(Standing(id).TotalTours, 12) << n;
    }
    // More rounds asked for than were run: both count, 10 + 12 = 22. The kept array must be
    // bounded by the rounds that exist, since a slot for each round asked for would exhaust
    // memory.
    Calculer(categorie_, TMethodeCalcul::ToursTemps, std::numeric_limits<int>::max(), liste_);
    EXPECT_EQ(Standing(id).TotalTours, 22);
    EXPECT_LE(Standing(id).ToursRetenus.size(), 2U);
}

// NaN compares false with everything, so a plain less-than on times would not give std::sort the
// consistent ordering it requires. All pilots have 10 laps, which leaves the order to the time
// alone.
TEST_F(Classement, DamagedTimesDoNotBreakTheSort)
{
    TSerie& serie = *categorie_.NouvelleSerie();
    std::vector<TResultat> resultats;
    for (int i = 0; i < 40; ++i)
        resultats.push_back(
            {Pilote(QString::number(i)).Id, 10, i % 3 == 0 ? std::nan("") : Mn(5, i)});
    Manche(serie, resultats);
    Calculer(categorie_, TMethodeCalcul::ToursTemps, 2, liste_);
    ASSERT_EQ(liste_.Count(), 40);
    // Every real time first, in order; the damaged ones last.
    for (int i = 1; i < 26; ++i)
        EXPECT_LT(liste_[i - 1]->TotalTemps, liste_[i]->TotalTemps) << i;
    for (int i = 26; i < 40; ++i)
        EXPECT_TRUE(std::isnan(liste_[i]->TotalTemps)) << i;
}

TEST_F(Classement, TitleTabsAndBestRoundsText)
{
    categorie_.Libelle = u"Mini-Z"_s;
    categorie_.NouvelleSerie();
    categorie_.NouvelleSerie()->Libelle = u"Qualif bis"_s;
    EXPECT_EQ(TitreClassement(categorie_), u"Classement - Mini-Z"_s);
    // The general tab comes first, then one tab per series under its own title. A series left
    // unnamed has the numbered default title.
    EXPECT_EQ(OngletsClassement(categorie_),
              (QStringList{u"Général"_s, u"Qualif N°1"_s, u"Qualif bis"_s}));
    // One round has its own singular sentence without a number; larger counts are written into the
    // plural one.
    EXPECT_EQ(TexteMeilleuresManches(1), u"Classement créé à partir de la meilleure manche"_s);
    EXPECT_EQ(TexteMeilleuresManches(3), u"Classement créé à partir des 3 meilleures manches"_s);

    // Each line is a text number, a semicolon and the text. The sentence is joined as 4006, the
    // count, then 4007, so the spaces at the end of one and the start of the other are part of the
    // texts.
    Lang().SetLignes({u"4000;Standings"_s, u"4006;Ranked on the "_s, u"4007; best rounds"_s});
    EXPECT_EQ(TitreClassement(categorie_), u"Standings - Mini-Z"_s);
    EXPECT_EQ(TexteMeilleuresManches(2), u"Ranked on the 2 best rounds"_s);
}

TEST_F(Classement, PrintAndExportLines)
{
    TGrid grille(2, 2);
    grille.SetCell(0, 1, u"1"_s);
    const QString titre = u"Classement - Mini-Z & <Co>"_s;
    const QStringList html = LignesHtmlClassement(titre, u"Général"_s, grille);
    ASSERT_GE(html.size(), 4);
    EXPECT_EQ(html[0], u"<strong>Classement - Mini-Z &amp; &lt;Co&gt;</strong><br>"_s);
    EXPECT_EQ(html[1], u"<strong>Général</strong><br><br>"_s);
    EXPECT_TRUE(html[4].contains(u"bgcolor=\"#CE6AA0\""_s)) << html[4].toStdString();

    // Printing uses grey for the coloured row unless PrintInColor is set; with it set, the printed
    // lines are identical to the exported ones.
    EXPECT_TRUE(LignesImpressionClassement(titre, u"Général"_s, grille)[4].contains(
        u"bgcolor=\"#AFAFAF\""_s));
    Settings().PrintInColor = true;
    EXPECT_EQ(LignesImpressionClassement(titre, u"Général"_s, grille), html);

    EXPECT_EQ(NomExportClassement(u"Classement - Mini-Z"_s, u"Qualif N°1"_s),
              u"Classement - Mini-Z - Qualif N°1.html"_s);
    // Slashes and backslashes in the title or tab name become hyphens, so neither can act as a
    // folder separator in the file name.
    EXPECT_EQ(NomExportClassement(u"Classement - 1/28"_s, u"..\\x"_s),
              u"Classement - 1-28 - ..-x.html"_s);
}

// Adds a calculated qualifying category to the base fixture, so the tests can call GenererFinale
// straight away.
class Finale : public Classement
{
protected:
    // 16 pilots, two series of 8; pilot i ranks i-th with the laps method.
    void SetUp() override
    {
        // Has to be called explicitly, since this override replaces the base SetUp, and first, so
        // that the titles created below start from reset globals.
        Classement::SetUp();
        categorie_.Libelle = u"Mini-Z"_s;
        for (int i = 0; i < 16; ++i)
            ids_.push_back(Pilote(u"P%1"_s.arg(i + 1), {}, {u"27.1"_s, u"27.2"_s}).Id);
        for (int s = 0; s < 2; ++s) {
            TSerie& serie = *categorie_.NouvelleSerie();
            std::vector<TResultat> resultats;
            // Series 0 takes pilots 0, 2, 4 and so on, series 1 the odd ones. The frequency index
            // i % 2 is therefore the same within a series, and 40 - i gives each pilot a distinct
            // lap count, from 40 down to 25.
            for (int i = s; i < 16; i += 2) {
                serie.AjoutePilote(ids_[static_cast<std::size_t>(i)], i % 2);
                resultats.push_back({ids_[static_cast<std::size_t>(i)], 40 - i, Mn(5, 0)});
            }
            Manche(serie, resultats);
        }
        Calculer(categorie_, TMethodeCalcul::ToursTemps, 2, liste_);
    }

    std::vector<std::int32_t> ids_;
};

TEST_F(Finale, SixteenPilotsGiveFinalesAAndBAndNoEmptySeries)
{
    TCourse course;
    TCategorie* finale = GenererFinale(course, categorie_, liste_, 8);
    ASSERT_EQ(course.Categories.Count(), 1);
    EXPECT_EQ(course.Categories[0], finale);
    EXPECT_TRUE(course.Modifie());
    EXPECT_EQ(finale->Libelle, u"Mini-Z - Finale"_s);
    EXPECT_TRUE(finale->Finale);
    ASSERT_EQ(finale->Pilotes.Count(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(finale->Pilotes[i]->Id, categorie_.Pilotes[i]->Id);
        EXPECT_EQ(finale->Pilotes[i]->NomPilote, categorie_.Pilotes[i]->NomPilote);
        // Same id and name but a different object: the final owns copies of the pilots, not those
        // of the qualifying category.
        EXPECT_NE(finale->Pilotes[i], categorie_.Pilotes[i]);
    }

    ASSERT_EQ(finale->Series.Count(), 2);
    EXPECT_EQ(finale->Series[0]->Libelle, u"Finale A"_s);
    EXPECT_EQ(finale->Series[1]->Libelle, u"Finale B"_s);
    for (int s = 0; s < 2; ++s) {
        const TSerie& serie = *finale->Series[s];
        ASSERT_EQ(serie.Pilotes.size(), 8);
        for (int k = 0; k < 8; ++k) {
            // Position in the overall standings: the first 8 form Finale A and the next 8 Finale
            // B, so the second pilot of Finale B is place 9, counted from 0.
            const int place = s * 8 + k;
            EXPECT_EQ(serie.Pilotes[k], QString::number(ids_[static_cast<std::size_t>(place)]));
            // The frequency each pilot used in its qualifying series.
            EXPECT_EQ(serie.FreqIndex[k], QString::number(place % 2));
        }
    }

    // A second call adds another final category and leaves the first in place.
    GenererFinale(course, categorie_, liste_, 8);
    EXPECT_EQ(course.Categories.Count(), 2);
}

// Every title the program gives a new category, series, round or final is in the language in
// force when it is made, from the language files shipped.
TEST_F(Finale, TitlesMadeWithALanguageInForceAreInThatLanguage)
{
    struct TCas
    {
        QString langue, categorie, qualif1, qualif2, manche1, manche2, finale, serieFinale;
    };
    const TCas cas[] = {
        {u"english"_s, u"Category"_s, u"Qualifying N°1"_s, u"Qualifying N°2"_s, u"Round N°1"_s,
         u"Round N°2"_s, u"Mini-Z - Final"_s, u"Final A"_s},
        {u"espanol"_s, u"Categoría"_s, u"Clasificatoria N°1"_s, u"Clasificatoria N°2"_s,
         u"Manga N°1"_s, u"Manga N°2"_s, u"Mini-Z - Final"_s, u"Final A"_s},
    };
    for (const TCas& c : cas) {
        Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
        ASSERT_TRUE(Lang().Charge(c.langue));
        TCourse course;
        TCategorie& nouvelle = *course.NouvelleCategorie();
        // The new category has no pilots, yet one series is created, which the next line relies
        // on. The series added after it is therefore number 2.
        CreerSeries(nouvelle, 8);
        TSerie& serie = *nouvelle.Series[0];
        const TSerie& ajoutee = *nouvelle.NouvelleSerie();
        serie.NouvelleManche();
        // The category's own name, Mini-Z, is kept as it is; only the word added after it follows
        // the language.
        const TCategorie& finale = *GenererFinale(course, categorie_, liste_, 8);
        const QStringList titres{nouvelle.Libelle,
                                 serie.Libelle,
                                 ajoutee.Libelle,
                                 serie.Manches[0]->Libelle,
                                 serie.NouvelleManche()->Libelle,
                                 finale.Libelle,
                                 finale.Series[0]->Libelle};
        EXPECT_EQ(titres, (QStringList{c.categorie, c.qualif1, c.qualif2, c.manche1, c.manche2,
                                       c.finale, c.serieFinale}))
            << c.langue.toStdString();
    }
}

// The number of series is the pilot count divided by the maximum, rounded up: 16 by 5 gives 5, 5,
// 5 and 1, while 10 by 5 gives exactly two, with no empty third.
TEST_F(Finale, SeriesAreFilledInOrderAndTheLastOneIsNeverEmpty)
{
    const struct
    {
        int pilotes, max;
        std::vector<qsizetype> tailles;
    } cases[] = {
        {5, 5, {5}},    {16, 5, {5, 5, 5, 1}}, {10, 5, {5, 5}},
        {16, 16, {16}}, {3, 8, {3}},           {2, 1, {1, 1}},
    };
    for (const auto& c : cases) {
        TPtLstPilote premiers;
        for (int i = 0; i < c.pilotes; ++i)
            premiers.Add(std::make_unique<TPtPilote>(ids_[static_cast<std::size_t>(i)], 0, 1));
        TCourse course;
        // The finals are filled from the list passed in, not from the category, which still holds
        // all 16 pilots.
        const TCategorie& finale = *GenererFinale(course, categorie_, premiers, c.max);
        std::vector<qsizetype> tailles;
        QStringList ordre;
        for (const auto& serie : finale.Series) {
            tailles.push_back(serie->Pilotes.size());
            ordre += serie->Pilotes;
        }
        EXPECT_EQ(tailles, c.tailles) << c.pilotes << " pilots, " << c.max << " a series";
        EXPECT_EQ(ordre.size(), c.pilotes);
        // value() returns an empty string when the index is out of range, so a list that is too
        // short fails the comparison instead of stopping the test program.
        EXPECT_EQ(ordre.value(0), QString::number(ids_[0]));
        EXPECT_EQ(ordre.value(c.pilotes - 1),
                  QString::number(ids_[static_cast<std::size_t>(c.pilotes - 1)]));
    }
}

TEST_F(Finale, FrequencyComesFromTheLastSeriesAndMaximumBelowOneCountsAsOne)
{
    // Pilot 1 also listed in series 2 on frequency 1: the last pair wins.
    categorie_.Series[1]->AjoutePilote(ids_[0], 1);
    TPtLstPilote premiers;
    premiers.Add(std::make_unique<TPtPilote>(ids_[0], 0, 1));
    // This id is in no qualifying series, so there is no frequency to carry over and it gets index
    // 0.
    premiers.Add(std::make_unique<TPtPilote>(777, 0, 1));

    TCourse course;
    // A maximum of 0 is treated as 1, so two pilots make two series of one.
    TCategorie* finale = GenererFinale(course, categorie_, premiers, 0);
    ASSERT_EQ(finale->Series.Count(), 2);
    EXPECT_EQ(finale->Series[0]->Pilotes, QStringList{QString::number(ids_[0])});
    EXPECT_EQ(finale->Series[0]->FreqIndex, QStringList{u"1"_s});
    EXPECT_EQ(finale->Series[1]->Pilotes, QStringList{u"777"_s});
    EXPECT_EQ(finale->Series[1]->FreqIndex, QStringList{u"0"_s});

    TPtLstPilote vide;
    // An empty standings list still yields a category, with no series in it.
    EXPECT_EQ(GenererFinale(course, categorie_, vide, 8)->Series.Count(), 0);
}

} // namespace
