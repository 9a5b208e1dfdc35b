/*
 * Checks how pilots are spread over series and how series and rounds keep, name and rank them.
 * CreerSeries fills a category's series from its pilots, and a round made by a series starts with
 * that series' pilots and frequency indexes. Both hold Ids and indexes as texts in parallel lists,
 * read as numbers through the same rules. Titles depend on the language table and on earlier
 * titles, so the globals are reset before each test.
 */
#include "fakes/TestGlobals.h"
#include "model/UCategorie.h"
#include "model/USerie.h"
#include "support/ULang.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SerieManche : public testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }
};

// A category whose pilot i runs on frequencies[i] (an empty text: no frequency at all).
void FillCategory(TCategorie& categorie, const QStringList& frequencies)
{
    for (const QString& frequency : frequencies) {
        auto pilote = std::make_unique<TPilote>();
        // All pilots with a frequency share 99.999 as their second one. If CreerSeries looked
        // beyond the first, the cases with different frequencies would clash.
        if (!frequency.isEmpty())
            pilote->Frequences = {frequency, u"99.999"_s};
        categorie.Pilotes.Add(std::move(pilote));
    }
}

// Series contents as pilot positions (1-based) in the category.
QList<QList<int>> Placement(const TCategorie& categorie)
{
    QList<QList<int>> result;
    for (const auto& serie : categorie.Series) {
        QList<int> positions;
        for (int i = 0; i < serie->Pilotes.size(); ++i)
            positions.append(
                categorie.Pilotes.IndexOf(categorie.Pilotes.FindById(serie->PiloteId(i))) + 1);
        result.append(positions);
    }
    return result;
}

// The number of series is pilots / maximum + 1 in whole numbers: 10 / 8 + 1 = 2, and 8 / 8 + 1 = 2
// leaves one empty. A pilot goes to the first series with room and no clash. One who fits nowhere
// goes to the last, even past the maximum: five on one frequency with 2 a series give 1, 2, then
// 3, 4 and 5 together.
TEST_F(SerieManche, CreerSeriesPlacesPilotsFirstFit)
{
    const QString f = u"27.145"_s;
    const struct
    {
        const char* name;
        QStringList frequencies;
        int maxParSerie;
        QList<QList<int>> expected;
    } cases[] = {
        {"10 frequencies, 8 a series",
         {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s},
         8,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10}}},
        {"3 on one frequency, one series", {f, f, f}, 8, {{1, 2, 3}}},
        {"5 on one frequency, 2 a series", {f, f, f, f, f}, 2, {{1}, {2}, {3, 4, 5}}},
        {"8 pilots of 8 leave a second series empty",
         {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s},
         8,
         {{1, 2, 3, 4, 5, 6, 7, 8}, {}}},
        {"without frequency nobody clashes", {QString(), QString(), f, f}, 8, {{1, 2, 3, 4}}},
        {"clash moves on, then back to free room", {f, f, u"40.665"_s}, 2, {{1, 3}, {2}}},
        {"a maximum of 0 counts as 1", {u"1"_s, u"2"_s}, 0, {{1}, {2}, {}}},
        {"a negative maximum counts as 1", {u"1"_s}, -4, {{1}, {}}},
    };
    for (const auto& c : cases) {
        TCategorie categorie;
        FillCategory(categorie, c.frequencies);
        CreerSeries(categorie, c.maxParSerie);
        EXPECT_EQ(Placement(categorie), c.expected) << c.name;
        for (int i = 0; i < categorie.Series.Count(); ++i) {
            EXPECT_EQ(categorie.Series[i]->Libelle, u"Qualif N°%1"_s.arg(i + 1)) << c.name;
            for (const QString& index : categorie.Series[i]->FreqIndex)
                EXPECT_EQ(index, u"0"_s) << c.name;
        }
    }
}

TEST_F(SerieManche, AjoutePiloteKeepsEachIdOnce)
{
    TSerie serie;
    serie.AjoutePilote(4, 1);
    // Ignored as a whole: the pilot keeps the index 1 given first, and the two lists stay the same
    // length.
    serie.AjoutePilote(4, 0);
    serie.AjoutePilote(5, 0);
    EXPECT_EQ(serie.Pilotes, QStringList({u"4"_s, u"5"_s}));
    EXPECT_EQ(serie.FreqIndex, QStringList({u"1"_s, u"0"_s}));
}

// Series, rounds and the race file read an Id or a frequency index text the same way.
TEST_F(SerieManche, IdAndFrequencyTextsReadAsTheFileStoresThem)
{
    // Spaces around the number and a minus sign are accepted. Text that is not a plain decimal
    // number or does not fit 32 bits reads as 0.
    const struct
    {
        QString text;
        std::int32_t value;
    } cases[] = {
        {u"7"_s, 7},    {u"-2"_s, -2},  {u" 12\t"_s, 12},     {u"2147483647"_s, 2147483647},
        {QString(), 0}, {u"x"_s, 0},    {u"4x"_s, 0},         {u"1 2"_s, 0},
        {u"1.0"_s, 0},  {u"0x10"_s, 0}, {u"2147483648"_s, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TSerie serie;
        // The tested text comes second, so finding it at 1 cannot be mistaken for a default 0. The
        // search compares numbers, so " 12\t" is found as 12.
        serie.Pilotes = {u"55"_s, c.text};
        serie.FreqIndex = {c.text, u"1"_s};
        TManche manche;
        manche.Pilotes = serie.Pilotes;
        manche.FreqIndex = serie.FreqIndex;
        EXPECT_EQ(serie.PiloteId(1), c.value);
        EXPECT_EQ(serie.FreqIdx(0), c.value);
        EXPECT_EQ(serie.IndexOfPilote(c.value), 1);
        EXPECT_EQ(manche.PiloteId(1), c.value);
        EXPECT_EQ(manche.FreqIdx(0), c.value);
        EXPECT_EQ(manche.IndexOfPilote(c.value), 1);

        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        manche.SaveToStream(buffer);
        buffer.seek(0);
        TManche lue;
        lue.LoadFromStream(buffer);
        EXPECT_EQ(lue.PiloteId(1), c.value) << "the same pilot after saving";
        EXPECT_EQ(lue.FreqIdx(0), c.value);
    }

    TSerie serie;
    serie.AjoutePilote(3, 2);
    // A position past the end gives 0, the same answer as an unreadable text.
    EXPECT_EQ(serie.PiloteId(1), 0) << "beyond the list";
    EXPECT_EQ(serie.FreqIdx(1), 0);
    EXPECT_EQ(serie.IndexOfPilote(4), -1);
    serie.Pilotes[0] = u" 3 "_s;
    serie.AjoutePilote(3, 0);
    EXPECT_EQ(serie.Pilotes.size(), 1) << "the same Id, written otherwise";
}

TEST_F(SerieManche, TitlesFollowTheFirstSeriesAndThePreviousRound)
{
    TLstSeries series;
    EXPECT_EQ(series.NouvelleSerie()->Libelle, u"Qualif N°1"_s);
    series[0]->Libelle = u"Demi"_s;
    // A new series takes the title of the first one and numbers it by its place: "Demi" has no °
    // and gets "°2" added, while in "Groupe N°1" the number is replaced by 3. The second title
    // plays no part.
    EXPECT_EQ(series.NouvelleSerie()->Libelle, u"Demi°2"_s);
    series[0]->Libelle = u"Groupe N°1"_s;
    series[1]->Libelle = u"ignored"_s;
    EXPECT_EQ(series.NouvelleSerie()->Libelle, u"Groupe N°3"_s);

    TLstManches manches;
    EXPECT_EQ(manches.NouvelleManche()->Libelle, u"Manche N°1"_s);
    manches[0]->Libelle = u"Essai"_s;
    EXPECT_EQ(manches.NouvelleManche()->Libelle, u"Essai°2"_s);
    // Rounds follow the one just before instead, so the third goes back to "Manche" although the
    // first is called "Essai".
    manches[1]->Libelle = u"Manche N°2"_s;
    EXPECT_EQ(manches.NouvelleManche()->Libelle, u"Manche N°3"_s);
}

TEST_F(SerieManche, TitlesComeFromTheLanguageTable)
{
    TLang lang;
    // Entries are number;text and need not be sorted. The table must be in place before the
    // objects are made, as they take their titles then.
    lang.SetLignes({u"15;Heat"_s, u"17;Round"_s, u"14;Class"_s});
    Lang() = lang;
    TLstSeries series;
    EXPECT_EQ(series.NouvelleSerie()->Libelle, u"Heat N°1"_s);
    EXPECT_EQ(series[0]->NouvelleManche()->Libelle, u"Round N°1"_s);
    EXPECT_EQ(TCategorie().Libelle, u"Class"_s);
}

TEST_F(SerieManche, NewRoundGetsTheSeriesPilots)
{
    TSerie serie;
    serie.AjoutePilote(4, 1);
    serie.AjoutePilote(9, 0);
    serie.AjoutePilote(2, 2);
    TManche* manche = serie.NouvelleManche();
    EXPECT_EQ(manche->Pilotes, serie.Pilotes);
    EXPECT_EQ(manche->FreqIndex, serie.FreqIndex);
    // The result lists get one entry per pilot, in pilot order. A best lap starts at 1/24 and not
    // at 0.
    EXPECT_EQ(manche->Tours, TIntArray({0, 0, 0}));
    EXPECT_EQ(manche->TempsTotal, TTimeArray({0, 0, 0}));
    EXPECT_EQ(manche->MeilleurTour, TTimeArray(3, 1.0 / 24));
    EXPECT_EQ(manche->TempsParTour, TTpsParTour(3));
    EXPECT_EQ(manche->Duree, 5);
    EXPECT_FALSE(manche->Terminee);
}

// More laps come first, then the shorter total: with 7 laps each, 0.0030 beats 0.0031, and the
// pilot with 5 laps is last despite his total of 0.003. Equal results keep the pilots' order, so
// 3, 4, 3, 4 laps with matching totals give 1, 3, 0, 2.
TEST_F(SerieManche, ClasserRanksLapsThenTime)
{
    const struct
    {
        const char* name;
        TIntArray tours;
        TTimeArray totals;
        TIntArray expected;
    } cases[] = {
        {"laps then total", {5, 7, 7}, {0.003, 0.0031, 0.0030}, {2, 1, 0}},
        {"complete tie keeps order", {0, 0}, {0, 0}, {0, 1}},
        {"ties among others", {3, 4, 3, 4}, {0.2, 0.5, 0.2, 0.5}, {1, 3, 0, 2}},
        {"nobody", {}, {}, {}},
    };
    for (const auto& c : cases) {
        TManche manche;
        QStringList pilotes;
        for (std::size_t i = 0; i < c.tours.size(); ++i)
            pilotes.append(QString::number(i + 10));
        manche.SetPilotes(pilotes);
        manche.Tours = c.tours;
        manche.TempsTotal = c.totals;
        // Six stale entries, more than any case has pilots: the order must be rebuilt at its new
        // size, down to empty when nobody rides.
        manche.Ordre = {7, 7, 7, 7, 7, 7};
        manche.Classer();
        EXPECT_EQ(manche.Ordre, c.expected) << c.name;
    }
}

TEST_F(SerieManche, TitleCutBeforeItsCount)
{
    TSerie serie;
    serie.Libelle = u"Qualif N°1 (8)"_s;
    serie.AjoutePilote(1, 0);
    serie.CoupeLibelleAvantParenthese();
    // The cut keeps the space before the parenthesis. TreeText then adds its own space and the
    // current count, hence the double space.
    EXPECT_EQ(serie.Libelle, u"Qualif N°1 "_s);
    EXPECT_EQ(serie.TreeText(), u"Qualif N°1  (1)"_s);
}

} // namespace
