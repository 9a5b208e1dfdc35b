/*
 * Checks AuditeSources, which compares what different sources saw of the same car and flags a
 * crossing that one saw and another did not. Short tables of sightings are turned into a journal,
 * audited, and the flags reduced to slot, sources and time for comparison. A separate test covers
 * the adjustable gap and the wording of the reason, which depends on the default locale.
 */
#include "heat/UAuditSources.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include "fakes/TestGlobals.h"

#include <QLocale>

#include <cctype>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr TDateTime Depart = 46000.5;

// One sighting in a table row; the verdict defaults to a counted lap, so rows spell it out just
// where it differs.
struct TVu
{
    TOriginePassage source;
    int slot;
    std::int64_t ms; // after the start
    TVerdict verdict = TVerdict::Compte;
};

// Offsets become absolute instants by adding the start, which is also written in the header so
// that the audit can turn them back into times since the start.
TJournal Journal(const std::vector<TVu>& vus)
{
    TJournal journal;
    journal.entete.depart = Depart;
    for (const TVu& vu : vus) {
        TJournalPassage passage;
        passage.source = vu.source;
        passage.slot = vu.slot;
        passage.instant = Depart + MillisecondsToDateTime(vu.ms);
        passage.verdict = vu.verdict;
        journal.passages.push_back(passage);
    }
    return journal;
}

// The part of a TAlerteSource the table compares; its reason text is left out and checked in the
// last test.
struct TAttendu
{
    int slot;
    TOriginePassage source;
    TOriginePassage absente;
    std::int64_t ms;

    bool operator==(const TAttendu&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a mismatch in words.
void PrintTo(const TAttendu& a, std::ostream* os)
{
    *os << "{car " << a.slot << " seen by " << NomSource(a.source).toStdString() << " not by "
        << NomSource(a.absente).toStdString() << " at " << a.ms << " ms}";
}

struct TCasSources
{
    const char* nom;
    std::vector<TVu> vus;
    std::vector<TAttendu> attendus;
};

constexpr auto LapZ = TOriginePassage::LapZ;
constexpr auto Touche = TOriginePassage::Touche;
constexpr auto Wiimote = TOriginePassage::Wiimote;

// A crossing refused as SousTempsMini still proves that the source saw the car: LapZ at 10000 and
// a key at 10300 agree, whichever of them got the lap. At 10000 and 11200 the gap of 1200 ms
// exceeds the default second, so both sightings are flagged. A TourRetire key press is left out of
// the comparison, neither matching a crossing nor being flagged.
const TCasSources CasSources[] = {
    {"both sources see every crossing",
     {{LapZ, 0, 10000},
      {Touche, 0, 10300, TVerdict::SousTempsMini},
      {Touche, 0, 19800},
      {LapZ, 0, 20100, TVerdict::SousTempsMini}},
     {}},
    {"the transponder alone saw a crossing",
     {{LapZ, 0, 10000}, {Touche, 0, 10200, TVerdict::SousTempsMini}, {LapZ, 0, 20000}},
     {{0, LapZ, Touche, 20000}}},
    {"the keys alone saw a crossing",
     {{LapZ, 0, 10000}, {Touche, 0, 10200, TVerdict::SousTempsMini}, {Touche, 0, 20000}},
     {{0, Touche, LapZ, 20000}}},
    {"a source never used for a car is not on for it",
     {{LapZ, 0, 10000}, {LapZ, 0, 20000}, {Wiimote, 1, 10500}, {LapZ, 1, 10600}},
     {}},
    {"more than a second apart is two crossings",
     {{LapZ, 0, 10000}, {Touche, 0, 11200, TVerdict::SousTempsMini}},
     {{0, LapZ, Touche, 10000}, {0, Touche, LapZ, 11200}}},
    {"a key taking a lap away is no crossing",
     {{LapZ, 0, 10000},
      {Touche, 0, 10100, TVerdict::SousTempsMini},
      {LapZ, 0, 20000},
      {Touche, 0, 25000, TVerdict::TourRetire}},
     {{0, LapZ, Touche, 20000}}},
};

class AuditSourcesCases : public testing::TestWithParam<TCasSources>
{
};

TEST_P(AuditSourcesCases, FlagsTheCrossingsOneSourceAloneSaw)
{
    // Vectors are compared element by element, so the order of the flags is checked too: by time
    // in the row that expects two.
    std::vector<TAttendu> trouves;
    for (const TAlerteSource& a : AuditeSources(Journal(GetParam().vus), TSeuilsAudit()))
        trouves.push_back({a.slot, a.source, a.absente, a.ms});
    EXPECT_EQ(trouves, GetParam().attendus);
}

INSTANTIATE_TEST_SUITE_P(Table, AuditSourcesCases, testing::ValuesIn(CasSources),
                         [](const testing::TestParamInfo<TCasSources>& info) {
                             std::string nom = info.param.nom;
                             // GoogleTest accepts letters, digits and underscores in a test name,
                             // so the spaces become underscores. The cast matters because
                             // std::isalnum is undefined for negative values.
                             for (char& c : nom)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return nom;
                         });

TEST(AuditSources, TheGapBetweenSourcesIsASettingAndTheReasonNamesBoth)
{
    ResetGlobals();
    // The reason is formatted with the default locale: French gives "10,0 s" with a comma. The C
    // locale is put back at the end for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const TJournal journal =
        Journal({{LapZ, 2, 10000}, {Touche, 2, 11200, TVerdict::SousTempsMini}});
    TSeuilsAudit large;
    // The sightings are 1200 ms apart: one crossing under a gap of 1500, two under the default.
    large.EcartSources = 1500;
    EXPECT_TRUE(AuditeSources(journal, large).empty());
    const std::vector<TAlerteSource> alertes = AuditeSources(journal, TSeuilsAudit());
    ASSERT_EQ(alertes.size(), 2u);
    EXPECT_EQ(alertes[0].raison, u"passage à 10,0 s : vu par LapZ, pas par les touches"_s);
    QLocale::setDefault(QLocale::c());
}

} // namespace
