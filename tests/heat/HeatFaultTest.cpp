#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSource.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "model/UCourse.h"
#include "support/Time_.h"
#include "support/UNotifierCourse.h"
#include "support/USettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A disk that fills up when told.
class TDisquePlein : public TFileOps
{
public:
    void WriteNew(const QString& path, const QByteArray& bytes) override
    {
        if (plein)
            throw EFichier(path, u"no space left on device"_s);
        TFileOps::WriteNew(path, bytes);
    }
    bool plein = false;
};

// A receiver whose first frame arrives while it is being started.
class TRecepteurPresse : public TFakeSource
{
public:
    TRecepteurPresse()
        : TFakeSource(TSourcePassage::LapZ, u"LapZ"_s)
    {
    }

protected:
    void DoStart(bool restart) override
    {
        TFakeSource::DoStart(restart);
        Envoie(u"100"_s, 0);
    }
};

TEST(NotifierCourse, FaultsDuringAHeatAreNoticesThatHoldNothingBack)
{
    TFakeNotifier boites;
    TNotifierCourse notifier(boites);
    bool enCourse = false;
    notifier.SetEnCourse([&enCourse] { return enCourse; });
    QStringList avis;
    QObject::connect(&notifier, &TNotifierCourse::Avis,
                     [&avis](const QString& texte) { avis << texte; });

    notifier.Erreur(u"avant"_s);
    enCourse = true;
    notifier.Erreur(u"disque plein"_s);
    notifier.Message(u"récepteur perdu"_s);
    boites.Repondre(TReponse::Oui);
    EXPECT_EQ(notifier.Question(u"continuer ?"_s, TBoutons::OuiNon), TReponse::Oui);
    enCourse = false;
    notifier.Message(u"après"_s);

    EXPECT_EQ(boites.Textes(), (QStringList{u"avant"_s, u"continuer ?"_s, u"après"_s}));
    EXPECT_EQ(avis, (QStringList{u"disque plein"_s, u"récepteur perdu"_s}));
}

// The disk is full when the heat starts: the automatic save fails, yet no box opens, the heat
// runs and its journal is open before the receiver starts, so the receiver's first frame, sent
// while it starts, is journaled and every later passage counted.
TEST(HeatFault, FaultFailedSaveAtStartHoldsNoPassageBack)
{
    ResetGlobals();
    Settings().AutoSave = true;
    Settings().LapZ = true;
    Settings().QualifParam.TypeCourse = 1;
    Settings().QualifParam.TypeDepart = 1;
    Settings().SetTempsMiniParTour(1);
    TFakeNotifier boites;
    TNotifierCourse notifier(boites);
    TDisquePlein disque;
    TDocument document(notifier, disque);
    notifier.SetEnCourse([&document] { return document.HeatRunning(); });
    QStringList avis;
    QObject::connect(&notifier, &TNotifierCourse::Avis,
                     [&avis](const QString& texte) { avis << texte; });

    TCategorie& categorie = *document.NouvelleCategorie();
    TSerie& serie = *document.NouvelleSerie(categorie);
    auto pilote = std::make_unique<TPilote>();
    pilote->NomPilote = u"Pilote 1"_s;
    pilote->LapZIds = {u"100"_s};
    serie.AjoutePilote(pilote->Id, 0);
    categorie.Pilotes.Add(std::move(pilote));
    TManche& manche = *document.NouvelleManche(categorie, serie);
    manche.Duree = 5;
    QTemporaryDir dossier;
    ASSERT_TRUE(document.Enregistrer(dossier.filePath(u"course.run"_s)));
    document.Course().AutoSave = true;
    disque.plein = true;

    TFakeClock clock;
    clock.SetNow(46000.5);
    TFakeSoundPlayer sound;
    TFakeJournal journal;
    TRecepteurPresse recepteur;
    THeatSession session(document, clock, sound, notifier);
    session.SetJournal(&journal);
    session.AjouteSource(recepteur);
    ASSERT_TRUE(session.Ouvre(categorie, serie, manche));
    ASSERT_TRUE(session.Demarre());
    while (session.CountingDown()) {
        clock.Advance(100);
        session.TickDepart();
    }
    ASSERT_TRUE(session.Running());
    EXPECT_TRUE(boites.Affiches().empty()) << boites.Textes().join(u'|').toStdString();
    EXPECT_EQ(avis.size(), 1) << "the failed save is told once, without a box";
    ASSERT_EQ(journal.passages.size(), 1u) << "the frame sent while the receiver started";

    for (const int ms : {10000, 20000}) {
        clock.Advance(10000);
        recepteur.Envoie(u"100"_s, ms);
    }
    EXPECT_EQ(journal.passages.size(), 3u);
    EXPECT_EQ(manche.Tours[0], 2);
    session.Arrete();
    EXPECT_TRUE(boites.Affiches().empty());
    ResetGlobals();
}

// A heat stopped while the race is not on the disk keeps its journal open, so that a crash
// before the next save offers it again; the first save that succeeds ends the journals of every
// round it wrote. With automatic saving the journal ends at the stop.
TEST(HeatFault, FaultStoppedHeatUnsavedIsOfferedUntilTheRaceIsSaved)
{
    ResetGlobals();
    Settings().QualifParam.TypeCourse = 1;
    Settings().QualifParam.TypeDepart = 1;
    TFakeNotifier notifier;
    TDocument document(notifier);
    TCategorie& categorie = *document.NouvelleCategorie();
    TSerie& serie = *document.NouvelleSerie(categorie);
    auto pilote = std::make_unique<TPilote>();
    serie.AjoutePilote(pilote->Id, 0);
    categorie.Pilotes.Add(std::move(pilote));
    TManche& premiere = *document.NouvelleManche(categorie, serie);
    TManche& seconde = *document.NouvelleManche(categorie, serie);
    TManche& troisieme = *document.NouvelleManche(categorie, serie);
    QTemporaryDir dossier;
    const QString course = dossier.filePath(u"course.run"_s);
    ASSERT_TRUE(document.Enregistrer(course));

    TFakeClock clock;
    clock.SetNow(46000.5);
    TFakeSoundPlayer sound;
    const QString journaux = dossier.filePath(u"journaux"_s);
    TFichierJournal journal(journaux, notifier);
    THeatSession session(document, clock, sound, notifier);
    session.SetJournal(&journal);
    const auto court = [&](TManche& manche) {
        ASSERT_TRUE(session.Ouvre(categorie, serie, manche));
        ASSERT_TRUE(session.Demarre());
        while (session.CountingDown()) {
            clock.Advance(100);
            session.TickDepart();
        }
        clock.Advance(10000);
        session.Bouton(0);
        session.Arrete();
        journal.Attend();
        clock.Advance(60000);
    };

    court(premiere);
    court(seconde);
    EXPECT_EQ(JournauxInterrompus(journaux).size(), 2u) << "neither round is on the disk";
    ASSERT_TRUE(document.Enregistrer(course));
    EXPECT_TRUE(JournauxInterrompus(journaux).empty());

    document.Course().AutoSave = true;
    court(troisieme);
    EXPECT_TRUE(JournauxInterrompus(journaux).empty()) << "saved at the stop";
    EXPECT_TRUE(notifier.Affiches().empty()) << notifier.Textes().join(u'|').toStdString();
    session.SetJournal(nullptr);
    ResetGlobals();
}

// A receiver time far beyond the heat's own (a garbled frame) is refused and journaled as
// such; the car goes on counting from its true crossings.
TEST(HeatFault, FaultReceiverTimeFarAheadIsRefusedAndTheCarCountsOn)
{
    ResetGlobals();
    Settings().LapZ = true;
    Settings().QualifParam.TypeCourse = 1;
    Settings().QualifParam.TypeDepart = 1;
    Settings().SetTempsMiniParTour(5);
    TFakeNotifier notifier;
    TDocument document(notifier);
    TCategorie& categorie = *document.NouvelleCategorie();
    TSerie& serie = *document.NouvelleSerie(categorie);
    auto pilote = std::make_unique<TPilote>();
    pilote->LapZIds = {u"100"_s};
    serie.AjoutePilote(pilote->Id, 0);
    categorie.Pilotes.Add(std::move(pilote));
    TManche& manche = *document.NouvelleManche(categorie, serie);
    manche.Duree = 5;

    TFakeClock clock;
    clock.SetNow(46000.5);
    TFakeSoundPlayer sound;
    TFakeJournal journal;
    TFakeSource recepteur(TSourcePassage::LapZ, u"LapZ"_s);
    THeatSession session(document, clock, sound, notifier);
    session.SetJournal(&journal);
    session.AjouteSource(recepteur);
    ASSERT_TRUE(session.Ouvre(categorie, serie, manche));
    ASSERT_TRUE(session.Demarre());
    while (session.CountingDown()) {
        clock.Advance(100);
        session.TickDepart();
    }

    struct TTrame
    {
        std::uint32_t avance; // computer time since the previous frame
        int recepteurMs;
    };
    for (const TTrame trame :
         {TTrame{10000, 10000}, TTrame{1000, 86400000}, TTrame{7000, 18000}, TTrame{9000, 27000}}) {
        clock.Advance(trame.avance);
        recepteur.Envoie(u"100"_s, trame.recepteurMs);
    }
    ASSERT_EQ(journal.passages.size(), 4u);
    EXPECT_EQ(journal.passages[1].verdict, TVerdict::TempsInvraisemblable);
    EXPECT_EQ(journal.passages[2].verdict, TVerdict::Compte);
    EXPECT_EQ(journal.passages[3].verdict, TVerdict::Compte);
    const TTimeArray& tours = manche.TempsParTour[0];
    ASSERT_GE(tours.size(), 2u);
    EXPECT_EQ(DateTimeToMilliseconds(tours[tours.size() - 2]), 8000);
    EXPECT_EQ(DateTimeToMilliseconds(tours.back()), 9000);
    session.Arrete();
    session.SetJournal(nullptr);
    ResetGlobals();
}

} // namespace
