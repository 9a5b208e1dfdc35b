/*
 * Checks the TDocument commands that edit the rows of a series: swapping, removing, changing a
 * frequency index and moving a row to another series. Each case builds a new TRaceSeries, already
 * saved, runs a command and compares the rows as "Id:frequency index" text. A command that does
 * nothing must return false and leave the document unmodified, so the return value, the rows and
 * the modified flag are checked together.
 */
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/TestGlobals.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A saved race: category A (Anne with two frequencies, Paul, Marc; series "Q1" of Anne, Paul
// and Marc at frequency indexes 1, 0, 0; series "Q2" of Paul) and category B (Zoé, series "QB").
class TRaceSeries
{
public:
    TRaceSeries()
    {
        ResetGlobals();
        a = document.NouvelleCategorie();
        anne = Ajoute(*a, u"Anne"_s, {u"27.145"_s, u"40.665"_s});
        paul = Ajoute(*a, u"Paul"_s, {u"27.145"_s});
        marc = Ajoute(*a, u"Marc"_s, {});
        q1 = document.NouvelleSerie(*a);
        q1->AjoutePilote(anne->Id, 1);
        q1->AjoutePilote(paul->Id, 0);
        // Marc has no frequency at all, yet his row still carries an index: the series does not
        // check it against his list.
        q1->AjoutePilote(marc->Id, 0);
        q2 = document.NouvelleSerie(*a);
        q2->AjoutePilote(paul->Id, 0);
        b = document.NouvelleCategorie();
        zoe = Ajoute(*b, u"Zoé"_s, {u"2.4GHz"_s});
        qb = document.NouvelleSerie(*b);
        qb->AjoutePilote(zoe->Id, 0);
        // Must come last: saving clears the modified flag, so a flag set later can only come from
        // the command under test.
        EXPECT_TRUE(document.Enregistrer(dossier.filePath(u"course.run"_s)));
        EXPECT_FALSE(document.Modifie());
    }
    ~TRaceSeries() { ResetGlobals(); }

    // The category takes ownership of the pilot. The pointer returned is borrowed, and its Id is
    // what the series rows refer to.
    static TPilote* Ajoute(TCategorie& categorie, const QString& nom, const QStringList& freqs)
    {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = nom;
        pilote->Frequences = freqs;
        return categorie.Pilotes.Get(categorie.Pilotes.Add(std::move(pilote)));
    }
    // A series keeps pilots and frequency indexes in two parallel lists. If the second were
    // shorter, value() would give an empty text and the comparison would fail instead of reading
    // out of range.
    static QStringList Paires(const TSerie& serie)
    {
        QStringList paires;
        for (int i = 0; i < serie.Pilotes.size(); ++i)
            paires << serie.Pilotes[i] + u':' + serie.FreqIndex.value(i);
        return paires;
    }
    QString P(const TPilote* pilote, int freq) const
    {
        return QString::number(pilote->Id) + u':' + QString::number(freq);
    }

    QTemporaryDir dossier;
    // Declared before the document, which is built with it and must be destroyed first.
    TFakeNotifier notifier;
    TDocument document{notifier};
    TCategorie* a = nullptr;
    TCategorie* b = nullptr;
    TPilote* anne = nullptr;
    TPilote* paul = nullptr;
    TPilote* marc = nullptr;
    TPilote* zoe = nullptr;
    TSerie* q1 = nullptr;
    TSerie* q2 = nullptr;
    TSerie* qb = nullptr;
};

TEST(DocumentSerie, SeriesRowCommandsChangeOnlyWhatTheySayAndMarkOnlyRealChanges)
{
    struct TCas
    {
        const char* nom;
        // Commands and expected rows are functions of the race because the pilots and their Ids
        // exist only once a case has built its own.
        std::function<bool(TRaceSeries&)> commande;
        bool change;
        std::function<QStringList(TRaceSeries&)> q1Attendu;
    };
    const auto initial = [](TRaceSeries& t) {
        return QStringList{t.P(t.anne, 1), t.P(t.paul, 0), t.P(t.marc, 0)};
    };
    const TCas cas[] = {
        {"swap first two, frequency indexes follow",
         [](TRaceSeries& t) { return t.document.EchangePilotesSerie(*t.a, *t.q1, 0, 1); }, true,
         [](TRaceSeries& t) {
             // The index travels with its pilot: Anne keeps 1 in the second row. Swapping the
             // pilots alone would give Paul index 1, though he has a single frequency.
             return QStringList{t.P(t.paul, 0), t.P(t.anne, 1), t.P(t.marc, 0)};
         }},
        {"first row up: outside the series",
         [](TRaceSeries& t) { return t.document.EchangePilotesSerie(*t.a, *t.q1, 0, -1); }, false,
         initial},
        {"last row down: outside the series",
         [](TRaceSeries& t) { return t.document.EchangePilotesSerie(*t.a, *t.q1, 2, 3); }, false,
         initial},
        {"remove the middle row",
         [](TRaceSeries& t) { return t.document.RetirePiloteDeSerie(*t.a, *t.q1, 1); }, true,
         [](TRaceSeries& t) {
             return QStringList{t.P(t.anne, 1), t.P(t.marc, 0)};
         }},
        {"remove row -1",
         [](TRaceSeries& t) { return t.document.RetirePiloteDeSerie(*t.a, *t.q1, -1); }, false,
         initial},
        {"new frequency index",
         [](TRaceSeries& t) { return t.document.SetFreqIndexSerie(*t.a, *t.q1, 0, 0); }, true,
         [](TRaceSeries& t) {
             return QStringList{t.P(t.anne, 0), t.P(t.paul, 0), t.P(t.marc, 0)};
         }},
        {"the same frequency index",
         [](TRaceSeries& t) { return t.document.SetFreqIndexSerie(*t.a, *t.q1, 0, 1); }, false,
         initial},
    };
    for (const TCas& c : cas) {
        TRaceSeries t;
        int changees = 0;
        QObject::connect(&t.document, &TDocument::SerieChangee, [&changees] { ++changees; });
        EXPECT_EQ(c.commande(t), c.change) << c.nom;
        EXPECT_EQ(TRaceSeries::Paires(*t.q1), c.q1Attendu(t)) << c.nom;
        EXPECT_EQ(t.document.Modifie(), c.change) << c.nom;
        // A real change is signalled once, a refused or pointless one not at all.
        EXPECT_EQ(changees, c.change ? 1 : 0) << c.nom;
    }
}

TEST(DocumentSerie, RowDroppedOnAnotherSeries)
{
    // Same category: the pilot leaves Q1 and joins Q2 with its frequency index.
    {
        TRaceSeries t;
        // The row is added at the end of the target series, after Paul.
        EXPECT_TRUE(t.document.DeplaceLigneSerie(*t.a, *t.q1, 0, *t.a, *t.q2));
        EXPECT_EQ(TRaceSeries::Paires(*t.q1), (QStringList{t.P(t.paul, 0), t.P(t.marc, 0)}));
        EXPECT_EQ(TRaceSeries::Paires(*t.q2), (QStringList{t.P(t.paul, 0), t.P(t.anne, 1)}));
        EXPECT_TRUE(t.document.Modifie());
    }
    // Onto its own series, or onto a series that holds the pilot: nothing moves.
    {
        TRaceSeries t;
        EXPECT_FALSE(t.document.DeplaceLigneSerie(*t.a, *t.q1, 0, *t.a, *t.q1));
        // Row 1 is Paul, whom Q2 already holds; a pilot may not be moved into a series twice. Row
        // 3 below is past the end, as Q1 has rows 0 to 2.
        EXPECT_FALSE(t.document.DeplaceLigneSerie(*t.a, *t.q1, 1, *t.a, *t.q2));
        EXPECT_FALSE(t.document.DeplaceLigneSerie(*t.a, *t.q1, 3, *t.a, *t.q2));
        EXPECT_EQ(TRaceSeries::Paires(*t.q1),
                  (QStringList{t.P(t.anne, 1), t.P(t.paul, 0), t.P(t.marc, 0)}));
        EXPECT_EQ(TRaceSeries::Paires(*t.q2), (QStringList{t.P(t.paul, 0)}));
        EXPECT_FALSE(t.document.Modifie());
    }
    // Another category: the target's category gets a copy under a new Id; no foreign Id.
    {
        TRaceSeries t;
        int ajoutes = 0;
        QObject::connect(&t.document, &TDocument::PiloteAjoute, [&ajoutes] { ++ajoutes; });
        EXPECT_TRUE(t.document.DeplaceLigneSerie(*t.a, *t.q1, 0, *t.b, *t.qb));
        ASSERT_EQ(t.b->Pilotes.Count(), 2);
        // The copy comes after Zoé, who was the only pilot of this category.
        const TPilote* copie = t.b->Pilotes[1];
        EXPECT_EQ(copie->NomPilote, u"Anne"_s);
        EXPECT_EQ(copie->Frequences, t.anne->Frequences);
        EXPECT_NE(copie->Id, t.anne->Id);
        // The row must name the copy's Id, since a series refers to pilots of its own category.
        // The frequency index 1 remains valid because the copy has the same two frequencies.
        EXPECT_EQ(TRaceSeries::Paires(*t.qb), (QStringList{t.P(t.zoe, 0), t.P(copie, 1)}));
        EXPECT_EQ(TRaceSeries::Paires(*t.q1), (QStringList{t.P(t.paul, 0), t.P(t.marc, 0)}));
        EXPECT_EQ(ajoutes, 1);
        EXPECT_TRUE(t.document.Modifie());
    }
    // An Id the source category does not know cannot be copied anywhere.
    {
        TRaceSeries t;
        // AjoutePilote accepts an Id that no pilot has, which gives Q1 a fourth row, at index 3.
        t.q1->AjoutePilote(4242, 0);
        EXPECT_FALSE(t.document.DeplaceLigneSerie(*t.a, *t.q1, 3, *t.b, *t.qb));
        // The refusal must leave nothing half done: no pilot added to the target category, and the
        // row still in Q1.
        EXPECT_EQ(t.b->Pilotes.Count(), 1);
        EXPECT_EQ(t.q1->Pilotes.size(), 4);
    }
}

} // namespace
