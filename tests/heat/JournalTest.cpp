/*
 * Checks the text form of a heat journal, then the classes that put it on disk and read it back.
 * Entete() and Passages() supply fixed samples, and Journal() joins their formatted lines into the
 * expected text. The JournalFormat tests pass such text through ParseJournal in memory, while the
 * JournalFiles tests work on real files, mostly in a temporary folder. Those that write through
 * TJournalWriter or TFichierJournal call Attend, Ferme or Termine before they judge the result.
 */
#include "fakes/FakeNotifier.h"
#include "fakes/TestGlobals.h"
#include "heat/UJournal.h"
#include "heat/UJournalFichier.h"
#include "support/Time_.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The text fields carry characters that the line format uses itself: spaces separate fields and =
// separates a name from its value. The literal %20 in libelle has to come back as those three
// characters, not as a space.
TJournalEntete Entete()
{
    TJournalEntete entete;
    entete.course = u"/home/club/Events/Coupe d'hiver n°2.run"_s;
    entete.categorie = 2;
    entete.serie = 3;
    entete.manche = 1;
    entete.libelle = u"Manche N°1 = finale %20"_s;
    entete.pilotes = {u"4"_s, u"17"_s, u"9"_s};
    entete.duree = 6;
    entete.nbTours = 12;
    entete.params.TypeCourse = 2;
    entete.params.TypeDepart = 3;
    entete.params.MinLapTime = MillisecondsToDateTime(4500);
    entete.params.CptARebourds = 3;
    // Neighbouring flags hold opposite values, so a reader that mixes up two adjacent ones fails
    // the comparison.
    entete.params.LapZ = true;
    entete.params.LapZTiming = false;
    entete.params.GiroZ = true;
    entete.params.Wiimote = false;
    // An instant no decimal text of a few digits gives back.
    entete.depart = 46000.0 + 1.0 / 3.0;
    // Above 2147483647, the largest signed 32-bit value, yet within unsigned range: a reader going
    // through a signed int would not give it back.
    entete.departTick = 4000000000u;
    return entete;
}

// One passage of every source and every verdict, with the raw values a line must survive.
std::vector<TJournalPassage> Passages()
{
    const TDateTime t = 46000.0 + 1.0 / 3.0;
    // The raw texts include a lone space and a line feed, which would break a line if written as
    // they are. The receiver time is absent in most rows but 0 in the fourth, and the two must
    // stay distinct. Adding 1e-9 to t changes only the ninth decimal, so a wall time written with
    // too few digits compares unequal.
    return {
        {TOriginePassage::Touche, u" "_s, std::nullopt, 1, t + 1e-9, t, 0, TVerdict::Compte},
        {TOriginePassage::Bouton, u"16"_s, std::nullopt, 2, t, t, 15, TVerdict::PremierPassage},
        {TOriginePassage::LapZ, u"10"_s, 1000, 3, t + 0.1, t + 0.01, 2, TVerdict::SousTempsMini},
        {TOriginePassage::LapZ, u"250"_s, 0, 4, t, t, -1, TVerdict::TranspondeurInconnu},
        {TOriginePassage::GiroZ, u"3"_s, std::nullopt, 5, t, t, 3, TVerdict::VoitureArrivee},
        {TOriginePassage::Wiimote, u"1"_s, std::nullopt, 6, t, t, 1, TVerdict::Ignore},
        {TOriginePassage::Webcam, u"é=%\n"_s, std::nullopt, 7, t, t, 4, TVerdict::TourRetire},
        {TOriginePassage::Touche, u"-"_s, std::nullopt, 8, t, t, 5, TVerdict::AucunTourARetirer},
    };
}

// Without the closing line, the text is what a heat leaves when it is cut short; with it, the text
// is also the exact bytes expected from TFichierJournal after Termine.
QByteArray Journal(bool ferme)
{
    QByteArray texte = FormatEntete(Entete());
    for (const TJournalPassage& passage : Passages())
        texte += FormatPassage(passage);
    if (ferme)
        texte += FormatFin(u"stop"_s);
    return texte;
}

TEST(JournalFormat, EveryFieldReadsBackExactly)
{
    for (const bool ferme : {false, true}) {
        SCOPED_TRACE(ferme);
        const TJournal journal = ParseJournal(Journal(ferme));
        EXPECT_EQ(journal.entete, Entete());
        EXPECT_EQ(journal.passages, Passages());
        EXPECT_EQ(journal.ferme, ferme);
        EXPECT_EQ(journal.fin, ferme ? u"stop"_s : QString());
    }
}

TEST(JournalFormat, OneLinePerEntryWhateverTheRawValue)
{
    const QByteArray texte = Journal(true);
    // One heading, eight passages and one closing line give 10 line feeds. The line feed inside
    // one raw value must not add an eleventh.
    EXPECT_EQ(texte.count('\n'), 1 + static_cast<qsizetype>(Passages().size()) + 1);
    // These literals pin the spelling of the format. A round trip alone would still pass if the
    // writer and the reader changed together, and journals already on disk would then stop
    // reading.
    EXPECT_TRUE(texte.startsWith("KORV-JOURNAL version=1 "));
    EXPECT_TRUE(FormatPassage(Passages()[2])
                    .startsWith("P source=lapz raw=10 receiver-ms=1000 tick=3 wall="));
    EXPECT_TRUE(FormatPassage(Passages()[0]).contains(" result=counted\n"));
}

TEST(JournalFormat, ALineCutByACrashIsLeftOut)
{
    const QByteArray entier = Journal(false);
    // Twenty bytes stop well before the line feed, so the tail is an unfinished line. It is
    // dropped silently, whereas a complete line that makes no sense throws.
    const QByteArray coupe = entier + FormatPassage(Passages()[0]).left(20);
    const TJournal journal = ParseJournal(coupe);
    EXPECT_EQ(journal.passages, Passages());
    EXPECT_FALSE(journal.ferme);
    // Cut inside the heading: nothing of the heat was written.
    EXPECT_THROW(ParseJournal(FormatEntete(Entete()).left(30)), EJournal);
}

// A receiver lost and back mid-heat: its two lines read back with their place among the
// passages. A heat stopped, then declined at a later start, has two closing lines: the last says.
TEST(JournalFormat, FaultDeviceLinesReadBackInPlaceAndAClosingLineMayFollowTheStop)
{
    const std::vector<TJournalPassage> passages = Passages();
    // The final 2 in both entries is the number of passages written before them in the text below:
    // passages 0 and 1 come first, passage 2 after.
    const std::vector<TJournalAppareil> appareils = {
        {TOriginePassage::LapZ, false, 40, 46000.25, u"LapZ : Input/output error"_s, 2},
        {TOriginePassage::LapZ, true, 41, 46000.5, u"LapZ"_s, 2},
    };
    QByteArray texte = FormatEntete(Entete()) + FormatPassage(passages[0]) +
                       FormatPassage(passages[1]) + FormatAppareil(appareils[0]) +
                       FormatAppareil(appareils[1]) + FormatPassage(passages[2]) +
                       FormatFin(u"stop"_s) + FormatFin(u"declined"_s);
    EXPECT_TRUE(FormatAppareil(appareils[0]).startsWith("DEVICE source=lapz event=lost tick=40 "));
    const TJournal journal = ParseJournal(texte);
    EXPECT_EQ(journal.appareils, appareils);
    EXPECT_EQ(journal.passages,
              (std::vector<TJournalPassage>{passages[0], passages[1], passages[2]}));
    EXPECT_TRUE(journal.ferme);
    EXPECT_EQ(journal.fin, u"declined"_s);
    // replace() edits texte itself, so this check has to stay after those that need the intact
    // text.
    EXPECT_THROW(ParseJournal(texte.replace("event=lost", "event=gone")), EJournal);
}

TEST(JournalFormat, DamagedJournalsAreRefused)
{
    const QByteArray passage = FormatPassage(Passages()[0]);
    const QByteArray entete = FormatEntete(Entete());
    // Each case spoils a valid piece in one way. The replace() calls work on copies and do nothing
    // when the searched text is absent, so renaming a field in the format leaves a valid journal
    // here and the case fails for want of an exception. A passage after the closing line is
    // refused, although a second closing line is accepted.
    const struct
    {
        const char* name;
        QByteArray texte;
    } cases[] = {
        {"no heading", passage},
        {"two headings", entete + entete},
        {"unknown line", entete + "X a=1\n"},
        {"field without =", entete + "P source\n"},
        {"unknown source", entete + QByteArray(passage).replace("source=key", "source=horn")},
        {"missing field", entete + QByteArray(passage).replace(" slot=0", "")},
        {"instant not a number", entete + QByteArray(passage).replace(" wall=", " wall=x")},
        {"line after the end", entete + FormatFin(u"stop"_s) + passage},
        {"other version", QByteArray(entete).replace("version=1", "version=2")},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ParseJournal(c.texte), EJournal);
    }
}

// Globals are reset on both sides of each test, so nothing leaks in from an earlier test or out to
// a later one. The temporary folder is new for each test and is deleted with the fixture.
class JournalFiles : public testing::Test
{
protected:
    JournalFiles() { ResetGlobals(); }
    ~JournalFiles() override { ResetGlobals(); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    static QByteArray Contenu(const QString& path)
    {
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. If the file
        // can't be opened, the failure is recorded and the result is empty.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
    TFakeNotifier notifier;
};

TEST_F(JournalFiles, WriterPutsEveryLineInOrderAndAppends)
{
    {
        // The inner block destroys this writer before a second one opens the same path. The
        // numbered lines make a lost, doubled or swapped one visible.
        TJournalWriter writer(Path(u"a.journal"_s));
        for (int i = 0; i < 500; ++i)
            writer.Ecrit(QByteArray::number(i) + '\n');
        writer.Ferme();
        EXPECT_FALSE(writer.EnEchec());
    }
    TJournalWriter encore(Path(u"a.journal"_s));
    encore.Ecrit("end\n");
    encore.Ferme();
    QByteArray attendu;
    for (int i = 0; i < 500; ++i)
        attendu += QByteArray::number(i) + '\n';
    EXPECT_EQ(Contenu(Path(u"a.journal"_s)), attendu + "end\n");
}

TEST_F(JournalFiles, WriterThatCannotOpenItsFileSaysSo)
{
    EXPECT_THROW(TJournalWriter(Path(u"no/such/folder/a.journal"_s)), EJournal);
}

TEST_F(JournalFiles, WriterOnAFullDiskSaysSoAndGoesOn)
{
    if (!QFile::exists(u"/dev/full"_s))
        GTEST_SKIP() << "no /dev/full here";
    // This device opens normally and refuses the data with a disk-full error, so the failure comes
    // from the write and not from the constructor.
    TJournalWriter writer(u"/dev/full"_s);
    writer.Ecrit("one\n");
    // The write must have been tried before EnEchec() is asked, since the writer is still open at
    // this point.
    writer.Attend();
    EXPECT_TRUE(writer.EnEchec());
    // Writing after a failure must neither throw nor clear the failed state.
    writer.Ecrit("two\n");
    writer.Ferme();
    EXPECT_TRUE(writer.EnEchec());
}

TEST_F(JournalFiles, HeatJournalIsOneClosedFilePerHeat)
{
    // Nothing creates the journals folder beforehand, so TFichierJournal has to do it.
    TFichierJournal journal(Path(u"journals"_s), notifier);
    journal.Commence(Entete());
    // The path is kept now because Termine() empties it.
    const QString path = journal.Path();
    EXPECT_TRUE(path.startsWith(Path(u"journals/heat-"_s)));
    for (const TJournalPassage& passage : Passages())
        journal.Passage(passage);
    // Before the stop the heat is one a crash would have cut short.
    journal.Attend();
    EXPECT_EQ(JournauxInterrompus(Path(u"journals"_s)), std::vector<QString>{path});
    journal.Termine();
    EXPECT_TRUE(journal.Path().isEmpty());
    EXPECT_EQ(Contenu(path), Journal(true));
    EXPECT_TRUE(JournauxInterrompus(Path(u"journals"_s)).empty());
    EXPECT_TRUE(notifier.Affiches().empty());
}

TEST_F(JournalFiles, ResumedHeatWritesAJournalOfItsOwn)
{
    TFichierJournal journal(Path(u"journals"_s), notifier);
    journal.Commence(Entete());
    const QString premier = journal.Path();
    journal.Passage(Passages()[0]);
    journal.Attend();
    // The heat rebuilt from that journal goes on with the same start.
    TFichierJournal repris(Path(u"journals"_s), notifier);
    // The same heading, and so the same start, would lead to the same file name; the second
    // journal gets the suffix -2 instead of adding to the first, which is still open.
    repris.Commence(Entete());
    const QString second = repris.Path();
    repris.Passage(Passages()[0]);
    repris.Passage(Passages()[1]);
    repris.Termine();
    journal.Termine();
    EXPECT_NE(premier, second);
    EXPECT_EQ(LitJournal(premier).passages.size(), 1u);
    EXPECT_EQ(LitJournal(second).passages.size(), 2u);
    EXPECT_TRUE(second.endsWith(u"-2.journal"_s));
}

TEST_F(JournalFiles, JournalThatCannotBeWrittenIsSaidOnceAndTheHeatGoesOn)
{
    // An ordinary file stands where a folder is needed, so file/journals can't be created.
    QFile bloque(Path(u"file"_s));
    ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
    bloque.close();
    TFichierJournal journal(Path(u"file/journals"_s), notifier);
    journal.Commence(Entete());
    for (const TJournalPassage& passage : Passages())
        journal.Passage(passage);
    journal.Termine();
    // Commence, eight passages and Termine must yield a single notice. ASSERT stops the test here
    // if there is none, as the next lines read element 0.
    ASSERT_EQ(notifier.Affiches().size(), 1u);
    EXPECT_EQ(notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Erreur);
    EXPECT_TRUE(notifier.Affiches()[0].texte.contains(Path(u"file/journals"_s)));
}

TEST_F(JournalFiles, InterruptedJournalsNewestFirstAndClosingOneTakesItOut)
{
    const QString dossier = Path(u"journals"_s);
    QDir().mkpath(dossier);
    // Returns the full path, the form in which JournauxInterrompus lists its files. The QFile
    // closes on return, so the text is on disk before anything reads it.
    const auto ecrit = [&](const QString& name, const QByteArray& texte) {
        QFile file(QDir(dossier).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(texte);
        return file.fileName();
    };
    // Of the five files only two are listed: the closed journal, the one that doesn't parse and
    // the one with another extension are left out. The newer file has the earlier time of day, so
    // the day must count before the hour.
    const QString ancien = ecrit(u"heat-20261214-100000-000.journal"_s, Journal(false));
    const QString recent = ecrit(u"heat-20261215-090000-000.journal"_s, Journal(false));
    ecrit(u"heat-20261215-080000-000.journal"_s, Journal(true));
    ecrit(u"heat-20261215-070000-000.journal"_s, "not a journal\n");
    ecrit(u"notes.txt"_s, Journal(false));
    EXPECT_EQ(JournauxInterrompus(dossier), (std::vector<QString>{recent, ancien}));

    // Closing adds the end to a journal already on disk, and the passages must survive it.
    FermeJournal(recent, u"declined"_s);
    EXPECT_EQ(JournauxInterrompus(dossier), std::vector<QString>{ancien});
    const TJournal relu = LitJournal(recent);
    EXPECT_TRUE(relu.ferme);
    EXPECT_EQ(relu.fin, u"declined"_s);
    EXPECT_EQ(relu.passages, Passages());
}

// The look over every journal at start reads each one's heading and last closing line only.
TEST_F(JournalFiles, FaultHeadingAndLastClosingLineAreReadWithoutThePassages)
{
    // Chopping three bytes removes the final line feed and part of the closing line, so that
    // journal counts as not closed.
    const struct
    {
        const char* name;
        QByteArray texte;
        bool ferme;
        QString fin;
    } cases[] = {
        {"stopped then declined", Journal(true) + FormatFin(u"declined"_s), true, u"declined"_s},
        {"stopped", Journal(true), true, u"stop"_s},
        {"cut short", Journal(false), false, QString()},
        {"cut in its last line", Journal(true).chopped(3), false, QString()},
        {"heading alone", FormatEntete(Entete()), false, QString()},
    };
    const QString path = Path(u"un.journal"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.texte);
        // LitEnteteEtFin opens the path by itself, so the buffered text must be flushed by closing
        // first.
        file.close();
        const TJournal journal = LitEnteteEtFin(path);
        EXPECT_EQ(journal.entete, Entete());
        // Four of the five texts do hold passages, so an empty list shows that they were passed
        // over.
        EXPECT_TRUE(journal.passages.empty());
        EXPECT_EQ(journal.ferme, c.ferme);
        EXPECT_EQ(journal.fin, c.fin);
    }
}

} // namespace
