/*
 * Builds one finished round of two cars plus a journal of crossings, and checks the flags
 * AlertesManche raises from both. Laps come from the round through RoundView, crossings from the
 * journal, so a test can change either side alone. The last test feeds the same data step by step
 * to TSuiviAlertes and holds its result against a full computation at each step.
 */
#include "heat/UAlertesManche.h"
#include "heat/UHeatView.h"
#include "heat/UJournal.h"
#include "model/UCourse.h"
#include "support/Time_.h"

#include "fakes/TestGlobals.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr TDateTime Depart = 46000.5;

// A finished round of Anne (car 1: a lap of twice her usual 10 s) and Paul (car 2: steady
// laps, seen by LapZ and by the marshal's keys, who missed his crossing at 30 s).
class AlertesDeLaManche : public testing::Test
{
protected:
    AlertesDeLaManche()
    {
        // Flag texts and thresholds depend on program-wide state, so it is reset before the round
        // is built and again in the destructor.
        ResetGlobals();
        categorie = course.NouvelleCategorie();
        for (const QString& nom : {u"Anne"_s, u"Paul"_s}) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = nom;
            // The id is read before the pilot is moved into the category; the order of ids then
            // gives the slots, Anne 0 and Paul 1.
            ids << QString::number(pilote->Id);
            categorie->Pilotes.Add(std::move(pilote));
        }
        serie = categorie->NouvelleSerie();
        manche = serie->NouvelleManche();
        manche->SetPilotes(ids);
        manche->Terminee = true;
        const auto tours = [](std::initializer_list<int> secondes) {
            TTimeArray temps;
            for (const int s : secondes)
                temps.push_back(MillisecondsToDateTime(s * 1000));
            return temps;
        };
        // Paul's laps add up to 11, 21, 31 and 41 s, the instants of the LapZ passages below. The
        // keys have a match within 300 ms for three of them and nothing near 31 s.
        manche->TempsParTour = {tours({11, 10, 10, 20, 10}), tours({11, 10, 10, 10})};
        manche->Tours = {5, 4};
        journal.entete.depart = Depart;
        for (const int ms : {11000, 21000, 31000, 41000})
            Passage(TOriginePassage::LapZ, ms);
        for (const int ms : {11200, 21100, 41300})
            Passage(TOriginePassage::Touche, ms);
    }
    ~AlertesDeLaManche() override { ResetGlobals(); }

    void Passage(TOriginePassage source, int ms)
    {
        // The slot is fixed at 1, so each passage added here is Paul's. Anne has laps but no
        // passages, and cannot raise a source flag.
        TJournalPassage passage;
        passage.source = source;
        passage.slot = 1;
        passage.instant = Depart + MillisecondsToDateTime(ms);
        passage.verdict = TVerdict::Compte;
        journal.passages.push_back(passage);
    }
    // Built again from the round at each call: after changing manche, a test has to ask for a new
    // view.
    THeatView Vue() const { return RoundView(*categorie, *serie, *manche, THeatParams{}); }

    TCourse course;
    TCategorie* categorie = nullptr;
    TSerie* serie = nullptr;
    TManche* manche = nullptr;
    QStringList ids;
    TJournal journal;
};

} // namespace

TEST_F(AlertesDeLaManche, LapsThenDisagreeingSourcesEachSaidWithItsCarAndPilot)
{
    const std::vector<TAlerteManche> alertes = AlertesManche(Vue(), &journal, TSeuilsAudit{});
    ASSERT_EQ(alertes.size(), 2u);
    // Slot and lap are counted from 0 in the key and from 1 in the text: slot 0, lap 3, 20000 ms
    // reads "voiture 1 ... tour 4 : 20".
    EXPECT_EQ(alertes[0].cle, (TCleAlerte{TCleAlerte::TGenre::Tour, 0, 3, 20000}));
    ASSERT_TRUE(alertes[0].tour.has_value());
    // 20 s against a usual 10 s makes k = 2, which is also the number of equal laps the suggestion
    // offers to cut it into.
    EXPECT_EQ(alertes[0].tour->k, 2);
    EXPECT_TRUE(alertes[0].texte.startsWith(u"voiture 1 (Anne) : tour 4 : 20"_s))
        << alertes[0].texte.toStdString();
    EXPECT_EQ(SuggestionAlerte(*alertes[0].tour), u"Corriger : couper ce tour en 2 tours égaux"_s);

    // For a source flag the third member holds the source that saw the crossing, where a lap flag
    // holds the lap's index.
    EXPECT_EQ(alertes[1].cle, (TCleAlerte{TCleAlerte::TGenre::Source, 1,
                                          static_cast<int>(TOriginePassage::LapZ), 31000}));
    EXPECT_FALSE(alertes[1].tour.has_value()) << "nothing to mend by itself";
    EXPECT_TRUE(alertes[1].texte.startsWith(u"voiture 2 (Paul) : passage à 31"_s))
        << alertes[1].texte.toStdString();

    EXPECT_EQ(AlertesManche(Vue(), nullptr, TSeuilsAudit{}).size(), 1u)
        << "without the heat's passages, the laps alone";
}

TEST_F(AlertesDeLaManche, DismissedFlagsAreNotRaisedAgain)
{
    const std::vector<TAlerteManche> alertes = AlertesManche(Vue(), &journal, TSeuilsAudit{});
    ASSERT_EQ(alertes.size(), 2u);
    manche->Corrections.ecartees = {alertes[1].cle};
    THeatView vue = Vue();
    // AlertesManche is handed the view and not the round, so the dismissed keys are placed in the
    // view as well.
    vue.corrections = manche->Corrections;
    const std::vector<TAlerteManche> restantes = AlertesManche(vue, &journal, TSeuilsAudit{});
    ASSERT_EQ(restantes.size(), 1u);
    EXPECT_EQ(restantes[0], alertes[0]);
}

TEST_F(AlertesDeLaManche, WhileTheHeatRunsARecentCrossingMayStillBeSeenByTheOtherSource)
{
    // LapZ saw Paul at 51 s, the last passage of the heat so far: the marshal has a second.
    Passage(TOriginePassage::LapZ, 51000);
    // The view can be kept for both calls, because the new passages go into the journal, which is
    // passed separately.
    THeatView vue = Vue();
    vue.running = true;
    std::vector<TAlerteManche> alertes = AlertesManche(vue, &journal, TSeuilsAudit{});
    ASSERT_EQ(alertes.size(), 2u);
    EXPECT_EQ(alertes[1].cle.ms, 31000);

    Passage(TOriginePassage::LapZ, 61000);
    alertes = AlertesManche(vue, &journal, TSeuilsAudit{});
    // The newest passage is now at 61 s, ten seconds after 51 s, so that crossing is settled. The
    // one at 61 s is itself still waiting, hence three flags and not four.
    ASSERT_EQ(alertes.size(), 3u) << "a second later the crossing at 51 s is flagged";
    EXPECT_EQ(alertes[2].cle.ms, 51000);
}

TEST_F(AlertesDeLaManche, FollowedLapByLapTheFlagsAreThoseOfTheWholeRound)
{
    // Anne's laps arrive one by one, with Paul's passages, as in the heat.
    const TTimeArray anne = manche->TempsParTour[0];
    // Both lap lists are copied first, since the loop overwrites the round's own lists with
    // growing prefixes of them.
    const TTimeArray paul = manche->TempsParTour[1];
    TJournal enCours;
    enCours.entete = journal.entete;
    TSuiviAlertes suivi;
    int changements = 0;
    for (std::size_t n = 0; n <= anne.size(); ++n) {
        manche->TempsParTour[0].assign(anne.begin(), anne.begin() + static_cast<long>(n));
        manche->Tours[0] = static_cast<int>(n);
        const std::size_t p = std::min(n, paul.size());
        manche->TempsParTour[1].assign(paul.begin(), paul.begin() + static_cast<long>(p));
        manche->Tours[1] = static_cast<int>(p);
        // The slice follows insertion order, LapZ's four passages and then the three keys, and min
        // caps it: the steps hold 0, 2, 4, 6, 7 and 7 passages.
        enCours.passages.assign(journal.passages.begin(),
                                journal.passages.begin() +
                                    static_cast<long>(std::min(2 * n, journal.passages.size())));
        const THeatView vue = Vue();
        changements += suivi.Update(vue, &enCours, TSeuilsAudit{}) ? 1 : 0;
        EXPECT_EQ(suivi.Alertes(), AlertesManche(vue, &enCours, TSeuilsAudit{})) << n << " laps";
        // A second call on the same input has to return false, otherwise a caller relying on the
        // result would refresh for nothing.
        EXPECT_FALSE(suivi.Update(vue, &enCours, TSeuilsAudit{})) << "nothing new, no change";
    }
    EXPECT_EQ(suivi.Alertes().size(), 2u);
    EXPECT_GE(changements, 2);

    // The last lap changed, its count the same: three laps long, it is flagged too.
    manche->TempsParTour[0].back() = MillisecondsToDateTime(30000);
    // Only a time differs, 30 s in place of 10 s with five laps as before, so a tracker comparing
    // lap counts alone would miss it.
    EXPECT_TRUE(suivi.Update(Vue(), &enCours, TSeuilsAudit{}));
    EXPECT_EQ(suivi.Alertes(), AlertesManche(Vue(), &enCours, TSeuilsAudit{}));
}
