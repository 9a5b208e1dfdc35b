/*
 * Checks the audit that finds missed and doubled crossings in a car's lap times. A table feeds
 * AuditeVoiture and compares lap index, kind and multiple k; the other tests cover the typical lap
 * those decisions rest on, the wording, the thresholds and the audit of a whole round. Lap indexes
 * count from 0 in the results and from 1 in the wording. The wording depends on a global language
 * table and default locale, so the LapAudit fixture resets both around each test.
 */
#include "heat/ULapAudit.h"
#include "model/UManche.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include "fakes/TestGlobals.h"

#include <QLocale>

#include <cctype>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TTimeArray Tours(const std::vector<std::int64_t>& ms)
{
    TTimeArray tours;
    for (const std::int64_t lap : ms)
        tours.push_back(MillisecondsToDateTime(lap));
    return tours;
}

struct TAttendu
{
    int tour;
    TSorteAlerte sorte;
    int k;

    bool operator==(const TAttendu&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TAttendu. A failure then prints {lap 4 missed k=2}.
void PrintTo(const TAttendu& attendu, std::ostream* os)
{
    *os << "{lap " << attendu.tour
        << (attendu.sorte == TSorteAlerte::TourManque ? " missed k=" : " double k=") << attendu.k
        << "}";
}

struct TCasAudit
{
    const char* nom;
    // The first lap is left out of the typical lap, which needs at least three others. It can
    // still be flagged as missed (18100 against 8900), but a short one, such as 3000, is not a
    // double.
    std::vector<std::int64_t> toursMs;
    // 0 where the case has no minimum lap. With 7000, a lap of 7200 is flagged although it is 81 %
    // of the typical 8900; 7600 is not.
    std::int64_t tempsMiniMs;
    std::vector<TAttendu> attendus;
};

// A steady car laps in about 8.9 s.
const TCasAudit CasAudit[] = {
    {"one missed crossing",
     {9000, 8900, 8800, 9000, 17900, 8900},
     0,
     {{4, TSorteAlerte::TourManque, 2}}},
    {"two missed crossings in a row",
     {9000, 8900, 8900, 26800, 8900, 8800},
     0,
     {{3, TSorteAlerte::TourManque, 3}}},
    {"a missed crossing on the first lap",
     {18100, 8900, 9000, 8800, 8900},
     0,
     {{0, TSorteAlerte::TourManque, 2}}},
    {"one double", {9000, 8900, 4100, 8900, 9000}, 0, {{2, TSorteAlerte::TourDouble, 1}}},
    {"a short first lap is the start, not a double", {3000, 8900, 9000, 8800}, 0, {}},
    {"a slow lap that is no multiple", {9000, 8900, 22250, 8900, 8900}, 0, {}},
    {"a lap near 1.5 typical laps", {9000, 8900, 13350, 8900, 8900}, 0, {}},
    {"a lap just outside the tolerance of 2 laps", {9000, 8900, 15100, 8900, 8900}, 0, {}},
    {"a car with two laps", {9000, 17900}, 0, {}},
    {"two laps after the first are too few", {9000, 8900, 17900}, 0, {}},
    {"three laps after the first are enough",
     {9000, 8900, 8900, 17800},
     0,
     {{3, TSorteAlerte::TourManque, 2}}},
    {"a lap just over the minimum lap",
     {9000, 8900, 7200, 8900, 9000},
     7000,
     {{2, TSorteAlerte::TourDouble, 1}}},
    {"a lap well over the minimum lap", {9000, 8900, 7600, 8900, 9000}, 7000, {}},
    {"a minimum lap close to the typical lap flags nothing",
     {9000, 7300, 7400, 7350, 7300},
     7000,
     {}},
};

class LapAuditCases : public testing::TestWithParam<TCasAudit>
{
};

TEST_P(LapAuditCases, FlagsTheSuspectLaps)
{
    const TCasAudit& cas = GetParam();
    std::vector<TAttendu> trouves;
    for (const TAlerteTour& alerte :
         AuditeVoiture(0, Tours(cas.toursMs), TSeuilsAudit(), cas.tempsMiniMs))
        trouves.push_back({alerte.tour, alerte.sorte, alerte.k});
    EXPECT_EQ(trouves, cas.attendus);
}

INSTANTIATE_TEST_SUITE_P(Table, LapAuditCases, testing::ValuesIn(CasAudit),
                         [](const testing::TestParamInfo<TCasAudit>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so two table entries must differ by more than punctuation.
                             std::string nom = info.param.nom;
                             for (char& c : nom)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return nom;
                         });

class LapAudit : public testing::Test
{
protected:
    LapAudit()
    {
        ResetGlobals();
        // The expected reasons use a decimal comma, as in "17,9 s". The default locale is
        // process-wide, hence the return to the C locale in the destructor.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    ~LapAudit() override
    {
        QLocale::setDefault(QLocale::c());
        ResetGlobals();
    }
};

TEST_F(LapAudit, TheTypicalLapIsTheMedianOfTheLapsAfterTheFirst)
{
    // Without the first 30000, the middle of 8000, 9000 and 20000 is 9000. Adding 8600 gives (8600
    // + 9000) / 2 = 8800.
    EXPECT_EQ(TourHabituelMs(Tours({30000, 9000, 8000, 20000})), 9000);
    EXPECT_EQ(TourHabituelMs(Tours({30000, 9000, 8000, 20000, 8600})), 8800)
        << "an even count takes the middle of the two middle laps";
    EXPECT_EQ(TourHabituelMs(Tours({30000, 9000, 8000})), std::nullopt);
}

TEST_F(LapAudit, AFlagSaysWhyInWords)
{
    const std::vector<TAlerteTour> manque =
        AuditeVoiture(3, Tours({9000, 8900, 8800, 9000, 8900, 8900, 17900}), TSeuilsAudit(), 0);
    ASSERT_EQ(manque.size(), 1u);
    EXPECT_EQ(manque[0].slot, 3);
    EXPECT_EQ(manque[0].tourMs, 17900);
    EXPECT_EQ(manque[0].habituelMs, 8900);
    EXPECT_EQ(manque[0].raison, u"tour 7 : 17,9 s, environ 2 × le tour habituel de 8,9 s"_s);

    const std::vector<TAlerteTour> doubles =
        AuditeVoiture(0, Tours({9000, 8900, 4100, 8900, 8900, 7200}), TSeuilsAudit(), 7000);
    // 4100 is below half of 8900 (4450). 7200 is not, and is flagged only for lying close to the
    // 7000 minimum, so its reason differs.
    ASSERT_EQ(doubles.size(), 2u);
    EXPECT_EQ(doubles[0].raison, u"tour 3 : 4,1 s, moins de 50 % du tour habituel de 8,9 s"_s);
    EXPECT_EQ(doubles[1].raison, u"tour 6 : 7,2 s, à peine plus que le tour minimum de 7,0 s"_s);
}

TEST_F(LapAudit, TheReasonFollowsTheLanguageTable)
{
    Lang().SetLignes({u"13600;lap %1: %2 s, about %3 × the usual lap of %4 s"_s});
    QLocale::setDefault(QLocale::c());
    const std::vector<TAlerteTour> alertes =
        AuditeVoiture(0, Tours({9000, 8900, 8800, 8900, 9000, 17900}), TSeuilsAudit(), 0);
    ASSERT_EQ(alertes.size(), 1u);
    EXPECT_EQ(alertes[0].raison, u"lap 6: 17.9 s, about 2 × the usual lap of 8.9 s"_s);
}

TEST_F(LapAudit, TheThresholdsComeFromTheSettings)
{
    // The typical lap is 8900. 14800 falls 3000 short of two laps, about 17 % of 17800: outside
    // the default tolerance, inside 20. 5000 is 56 % of 8900: a double at 60, not at the default.
    const TTimeArray tours = Tours({9000, 8900, 8900, 14800, 5000, 8900});
    TSeuilsAudit large;
    large.ToleranceMultiple = 20;
    large.Double = 60;
    EXPECT_EQ(AuditeVoiture(0, tours, TSeuilsAudit(), 0).size(), 0u);
    const std::vector<TAlerteTour> alertes = AuditeVoiture(0, tours, large, 0);
    ASSERT_EQ(alertes.size(), 2u);
    EXPECT_EQ(alertes[0].sorte, TSorteAlerte::TourManque);
    EXPECT_EQ(alertes[1].sorte, TSorteAlerte::TourDouble);
}

TEST_F(LapAudit, TheRoundIsAuditedCarByCar)
{
    TManche manche;
    manche.SetPilotes({u"1"_s, u"2"_s, u"3"_s});
    manche.TempsParTour = {Tours({9000, 8900, 8900, 8900, 17800}), Tours({9000, 17900}),
                           Tours({9000, 8000, 3900, 8000, 8000, 16000})};
    const std::vector<TAlerteTour> alertes = AuditeManche(manche, TSeuilsAudit(), 0);
    // Car 2 has too few laps to be judged. Car 3 is measured against its own 8000, not the other
    // cars' 8900. Flags come in slot order, then lap order.
    ASSERT_EQ(alertes.size(), 3u);
    EXPECT_EQ(std::make_pair(alertes[0].slot, alertes[0].tour), std::make_pair(0, 4));
    EXPECT_EQ(std::make_pair(alertes[1].slot, alertes[1].tour), std::make_pair(2, 2));
    EXPECT_EQ(std::make_pair(alertes[2].slot, alertes[2].tour), std::make_pair(2, 5));
}

} // namespace
