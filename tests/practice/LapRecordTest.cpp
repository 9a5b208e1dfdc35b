/*
 * Checks the rules behind the lap-record tools without opening a window: webcam lap timing,
 * splitting numbers into spoken words, finding and queueing the word files, the transponder table,
 * and the choice of sound, font size and screen. Time comes from a fake clock moved by hand or
 * from numbers passed in, so the results are exact to the millisecond. The rows for words, fonts
 * and screens stand alone, while the transponder passages all go through one table and each row
 * depends on those before it.
 */
#include "fakes/FakeClock.h"
#include "fakes/QtPrinters.h"
#include "fakes/TestGlobals.h"
#include "practice/ULapRecord.h"
#include "support/USettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a fresh record on a fake clock, with the settings back at their initial values,
// where the minimum lap is 7 s.
class WebcamLapRecord : public testing::Test
{
protected:
    WebcamLapRecord()
    {
        ResetGlobals();
        // The 32-bit counter passes zero about 3 s into a lap of 8 s. Only a difference taken
        // modulo 2^32 still gives 8000 there.
        clock.SetTick(0xFFFFFFFFu - 3000); // the counter wraps during the first lap
    }
    ~WebcamLapRecord() override { ResetGlobals(); }

    // The delay counts from the last move of the clock, not from the last event: Advance(4200)
    // followed by ZoneAfter(3800) closes a lap of 8000.
    TWebcamLapRecord::TEvenement ZoneAfter(std::uint32_t milliseconds)
    {
        clock.Advance(milliseconds);
        return record.Zone();
    }

    TFakeClock clock;
    TWebcamLapRecord record{clock};
};

TEST_F(WebcamLapRecord, FirstEventStartsTheClockThenLapsCloseOnLaterEvents)
{
    using E = TWebcamLapRecord::TEvenement;
    EXPECT_EQ(record.Meilleur(), -1) << "no best before a lap";
    EXPECT_EQ(record.TourEnCours(), 0) << "waiting";
    EXPECT_EQ(ZoneAfter(0), E::Depart);
    EXPECT_EQ(record.Etat(), TWebcamLapRecord::TEtat::Chrono);
    EXPECT_EQ(record.NbTours(), 0);

    clock.Advance(4200);
    EXPECT_EQ(record.TourEnCours(), 4200);
    EXPECT_EQ(ZoneAfter(3800), E::Record);
    EXPECT_EQ(record.Meilleur(), 8000);
    // An ignored event doesn't restart the lap: 5000 + 2000 = 7000 is still running, and 2500 more
    // close it at 9500. A lap of exactly 7000 is refused, so a lap must be longer than the
    // minimum.
    EXPECT_EQ(ZoneAfter(5000), E::Ignore) << "within the 7 s minimum: the lap goes on";
    EXPECT_EQ(ZoneAfter(2000), E::Ignore) << "exactly the minimum";
    EXPECT_EQ(record.TourEnCours(), 7000);
    EXPECT_EQ(ZoneAfter(2500), E::Tour);
    EXPECT_EQ(record.Dernier(), 9500);
    EXPECT_EQ(record.Meilleur(), 8000);
    // 7900 beats 8000 and is a record, whereas the 9500 before it was only a lap.
    EXPECT_EQ(ZoneAfter(7900), E::Record);
    EXPECT_EQ(record.NbTours(), 3);
    EXPECT_EQ(record.Tours(), (QStringList{u"8:000"_s, u"9:500"_s, u"7:900"_s}));
    // The total includes the time around ignored events, since that time belongs to the lap they
    // fell in.
    EXPECT_EQ(record.Duree(), 8000 + 9500 + 7900);
}

TEST_F(WebcamLapRecord, ResetForgetsLapsAndBestButNotTheRunningLap)
{
    ZoneAfter(0);
    ZoneAfter(8000);
    // Reset comes 3000 into the second lap. The running lap keeps its start, and the total keeps
    // the finished lap too: 8000 + 3000 = 11000.
    clock.Advance(3000);
    record.Reset();
    EXPECT_EQ(record.Meilleur(), -1) << "no best any more";
    EXPECT_EQ(record.NbTours(), 0);
    EXPECT_TRUE(record.Tours().isEmpty());
    EXPECT_EQ(record.TourEnCours(), 3000);
    EXPECT_EQ(record.Duree(), 11000);

    Settings().SetTempsMiniParTour(7);
    // 3000 before Reset plus 97000 after it make 100000. With no best to compare against, any lap
    // above the minimum becomes the record; then 99998 beats it.
    EXPECT_EQ(ZoneAfter(97000), TWebcamLapRecord::TEvenement::Record)
        << "100 s: the first lap after Reset is the best, however long";
    EXPECT_EQ(record.Meilleur(), 100000);
    EXPECT_EQ(ZoneAfter(99998), TWebcamLapRecord::TEvenement::Record);
    EXPECT_EQ(record.Meilleur(), 99998);
    EXPECT_EQ(record.NbTours(), 2);
}

TEST(NumberWords, FrenchCompositionAndSingleFiles)
{
    struct Cas
    {
        QString nombre;
        QStringList francais;
        QStringList unites;
    };
    // French builds 71 as 60 "et" 11 and 91 as 80 and 11, and has "et" in 21 but not in 81. The
    // other rule speaks everything below a hundred as one file, so 345 ends in 45 rather than 40
    // and 5. Both leave out the "1" before 100, and zero gives no words.
    const Cas cas[] = {
        {u"345"_s, {u"3"_s, u"100"_s, u"40"_s, u"5"_s}, {u"3"_s, u"100"_s, u"45"_s}},
        {u"71"_s, {u"60"_s, u"et"_s, u"11"_s}, {u"71"_s}},
        {u"91"_s, {u"80"_s, u"11"_s}, {u"91"_s}},
        {u"17"_s, {u"17"_s}, {u"17"_s}},
        {u"21"_s, {u"20"_s, u"et"_s, u"1"_s}, {u"21"_s}},
        {u"100"_s, {u"100"_s}, {u"100"_s}},
        {u"200"_s, {u"2"_s, u"100"_s}, {u"2"_s, u"100"_s}},
        {u"81"_s, {u"80"_s, u"1"_s}, {u"81"_s}},
        {u"77"_s, {u"60"_s, u"17"_s}, {u"77"_s}},
        {u"10"_s, {u"10"_s}, {u"10"_s}},
        {u"105"_s, {u"100"_s, u"5"_s}, {u"100"_s, u"5"_s}},
        {u"8"_s, {u"8"_s}, {u"8"_s}},
        {u"000"_s, {}, {}},
        {u"1234"_s, {u"100"_s, u"20"_s, u"3"_s}, {u"100"_s, u"23"_s}}, // first three digits
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nombre.toStdString());
        EXPECT_EQ(MotsDuNombre(c.nombre, TRegleNombres::Francaise), c.francais);
        EXPECT_EQ(MotsDuNombre(c.nombre, TRegleNombres::Unites), c.unites);
    }
}

TEST(NumberWords, LapTimeIsSecondsThenMilliseconds)
{
    // The part after the colon is read as a number, so 071 is spoken as 71 without its zero. In
    // 8:000 that part is zero, and nothing follows "Secondes".
    EXPECT_EQ(MotsDuTemps(u"8:071"_s, TRegleNombres::Francaise),
              (QStringList{u"8"_s, u"Secondes"_s, u"60"_s, u"et"_s, u"11"_s}));
    EXPECT_EQ(MotsDuTemps(u"12:345"_s, TRegleNombres::Unites),
              (QStringList{u"12"_s, u"Secondes"_s, u"3"_s, u"100"_s, u"45"_s}));
    EXPECT_EQ(MotsDuTemps(u"8:000"_s, TRegleNombres::Unites), (QStringList{u"8"_s, u"Secondes"_s}));
    EXPECT_EQ(RegleNombresDe(u"Francais"_s), TRegleNombres::Francaise);
    EXPECT_EQ(RegleNombresDe(u"english"_s), TRegleNombres::Unites);
    EXPECT_EQ(RegleNombresDe(u"espanol"_s), TRegleNombres::Unites);
}

// The files are created from the least preferred place to the most preferred, so each new one must
// take over from the one found before.
TEST(NumberWords, WordFileFromTheLanguageFolderThenTheSoundFolderThenPassage)
{
    QTemporaryDir dossier;
    const QDir sons(dossier.path());
    // Opening a file for writing doesn't create its folder, so the language folder has to exist
    // before cree uses it.
    sons.mkpath(u"english"_s);
    // The files stay empty: the search is checked only by the path it returns.
    auto cree = [&](const QString& nom) {
        QFile f(sons.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(FichierDuMot(dossier.path(), u"english"_s, u"71"_s), QString()) << "nothing at all";
    cree(u"Passage.wav"_s);
    EXPECT_EQ(FichierDuMot(dossier.path(), u"english"_s, u"71"_s), sons.filePath(u"Passage.wav"_s));
    cree(u"71.wav"_s);
    EXPECT_EQ(FichierDuMot(dossier.path(), u"english"_s, u"71"_s), sons.filePath(u"71.wav"_s));
    cree(u"english/71.wav"_s);
    EXPECT_EQ(FichierDuMot(dossier.path(), u"english"_s, u"71"_s),
              sons.filePath(u"english/71.wav"_s));
}

// Stands in for the player: Play only notes the word, and the word lasts until the test calls Fin,
// which reports its end through OnEnded.
class FakeWordOut : public TWordOut
{
public:
    void Play(const QString& path) override { joues << path; }
    void Fin() { OnEnded(); }
    QStringList joues;
};

TEST(Annonceur, EachWordStartsWhenThePreviousEndsAndANewLapReplacesWaitingWords)
{
    FakeWordOut out;
    TAnnonceur annonceur(out);
    annonceur.Annonce({u"8"_s, u"Secondes"_s, u"500"_s});
    EXPECT_EQ(out.joues, QStringList{u"8"_s}) << "one word at a time";
    EXPECT_TRUE(annonceur.Parle());
    out.Fin();
    EXPECT_EQ(out.joues, (QStringList{u"8"_s, u"Secondes"_s}));

    // This arrives while "Secondes" is playing, with "500" still waiting. The playing word is left
    // to end, "500" is dropped, and "9" starts at the next Fin.
    annonceur.Annonce({u"9"_s, u"Secondes"_s});
    EXPECT_EQ(out.joues.size(), 2) << "the word being heard ends first";
    out.Fin();
    out.Fin();
    EXPECT_EQ(out.joues, (QStringList{u"8"_s, u"Secondes"_s, u"9"_s, u"Secondes"_s}))
        << "500 was replaced";
    // Ends the last word. With nothing left waiting, the announcer is silent again.
    out.Fin();
    EXPECT_FALSE(annonceur.Parle());
    annonceur.Annonce({QString(), u"bestlap"_s});
    EXPECT_EQ(out.joues.last(), u"bestlap"_s) << "a word without a file is skipped";
}

TEST(LapZRecord, LapIsTheDifferenceOfTwoPassagesOfOneTransponder)
{
    using E = TLapZRecord::TEvenement;
    TLapZRecord table;
    struct Cas
    {
        int id;
        std::uint32_t temps;
        E evenement;
        std::int64_t dernier;
        std::int64_t meilleur;
        std::int64_t record;
    };
    // The rows run in order through one table. The read of 10 at 17000 is exactly 7000 after 10000
    // and is ignored without moving the start, so 19500 closes a lap of 9500. The 9300 of
    // transponder 11 is its own best but only a Tour, because Record is kept for the best of all
    // transponders. In the last row 9000 - 0x100 is 8744, and 8744 + 2^24 - 0xFFFF00 = 9000.
    const Cas cas[] = {
        {10, 1000, E::Nouveau, -1, -1, TLapZRecord::RecordAtOpening}, // only starts timing
        {11, 1500, E::Nouveau, -1, -1, TLapZRecord::RecordAtOpening},
        {10, 1020, E::Ignore, -1, -1, TLapZRecord::RecordAtOpening}, // a double read
        {10, 10000, E::Record, 9000, 9000, 9000},
        {11, 10800, E::Tour, 9300, 9300, 9000},
        {10, 17000, E::Ignore, 9000, 9000, 9000}, // exactly the minimum
        {10, 19500, E::Tour, 9500, 9000, 9000},
        {11, 19600, E::Record, 8800, 8800, 8800},
        // The receiver's 24-bit clock wraps: 0xFFFF00 + 9000 ms.
        {11, 0xFFFF00, E::Tour, 0xFFFF00 - 19600, 8800, 8800},
        {11, 9000 - 0x100, E::Tour, 9000, 8800, 8800},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.temps);
        EXPECT_EQ(table.Passage(c.id, c.temps, 7000), c.evenement);
        // Looked up again after each passage, because the first passage of a transponder adds a
        // line.
        const auto& lignes = table.Lignes();
        const auto ligne =
            std::find_if(lignes.begin(), lignes.end(), [&](const auto& l) { return l.Id == c.id; });
        ASSERT_NE(ligne, lignes.end());
        EXPECT_EQ(ligne->Dernier, c.dernier);
        EXPECT_EQ(ligne->Meilleur, c.meilleur);
        EXPECT_EQ(table.Record(), c.record);
    }
    ASSERT_EQ(table.Lignes().size(), 2U);
    EXPECT_EQ(table.Lignes()[0].Id, 10) << "order of first appearance";
    // Transponder 10 held the record with 9000 until 11 made 8800, so only the line of 11 is the
    // record now.
    EXPECT_FALSE(table.EstRecord(table.Lignes()[0]));
    EXPECT_TRUE(table.EstRecord(table.Lignes()[1]));
}

TEST(LapZRecord, SoundOfEachEvent)
{
    using E = TLapZRecord::TEvenement;
    // The first switch governs the record sound and the second the default one. A record with its
    // own switch off stays silent even when the default sound is on, and an ignored read is silent
    // with both on.
    EXPECT_EQ(SonDuPassage(E::Record, true, true), u"bestlap"_s);
    EXPECT_EQ(SonDuPassage(E::Record, false, true), QString()) << "a record never says default";
    EXPECT_EQ(SonDuPassage(E::Tour, true, true), u"default"_s);
    EXPECT_EQ(SonDuPassage(E::Nouveau, false, true), u"default"_s);
    EXPECT_EQ(SonDuPassage(E::Tour, true, false), QString());
    EXPECT_EQ(SonDuPassage(E::Ignore, true, true), QString());
}

TEST(LapZRecord, FontShrinksTwoPointsAtATimeUntilTheLinesFit)
{
    // Simulates a font whose "W" is one and a half pixels high per point, in whole pixels, so the
    // sizes don't depend on installed fonts.
    const auto hauteurW = [](int taille) { return taille * 3 / 2; };
    struct Cas
    {
        int hauteurListe;
        int lignes;
        int attendu;
    };
    // The height is shared among the lines plus one: 800 / 26 gives 30 px for 25 lines. From 24
    // points, "W" needs 36, then 33, then 30 px, so 20 points fit exactly. For 200 lines even 8
    // points are too high, but the shrinking stops there.
    const Cas cas[] = {
        {800, 1, 24},  // 400 px a line: 24 points fit
        {800, 15, 24}, // 50 px a line: 36 px for "W"
        {800, 25, 20}, // 30 px a line: 30 px
        {800, 39, 12}, // 20 px: 18 px
        {800, 200, 8}, // never below 8 points
    };
    for (const auto& c : cas)
        EXPECT_EQ(PoliceAjustee(24, c.hauteurListe, c.lignes, hauteurW), c.attendu) << c.lignes;
}

TEST(LapZRecord, SecondScreenCoversTheMonitorThatIsNotPrimary)
{
    const QRect a(0, 0, 1280, 800);
    const QRect b(1280, 0, 1920, 1080);
    const QRect c(-1024, 0, 1024, 768);
    // The number is the index of the primary screen. The first other screen in the list is chosen,
    // so with three screens and primary 2 the answer is the one at index 0, wherever it lies on
    // the desktop.
    EXPECT_EQ(EcranDuDouble({a}, 0), std::nullopt) << "one monitor: no copy";
    EXPECT_EQ(EcranDuDouble({}, 0), std::nullopt);
    EXPECT_EQ(EcranDuDouble({a, b}, 0), b);
    EXPECT_EQ(EcranDuDouble({a, b}, 1), a);
    EXPECT_EQ(EcranDuDouble({a, b, c}, 0), b);
    EXPECT_EQ(EcranDuDouble({a, b, c}, 2), a);
}

} // namespace
