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

// A saved race of one car carrying transponder 100 and three rounds of 5 minutes, on a disk
// that fills up when told, told through the notifier of the program; a session on a fake clock
// with the receiver and the journal each test gives it.
class HeatFault : public testing::Test
{
protected:
    HeatFault()
    {
        ResetGlobals();
        Settings().LapZ = true;
        Settings().QualifParam.TypeCourse = 1;
        Settings().QualifParam.TypeDepart = 1;
        Settings().SetTempsMiniParTour(5);
        notifier.SetEnCourse([this] { return document.HeatRunning(); });
        QObject::connect(&notifier, &TNotifierCourse::Avis,
                         [this](const QString& texte) { avis << texte; });
        auto pilote = std::make_unique<TPilote>();
        pilote->LapZIds = {u"100"_s};
        serie.AjoutePilote(pilote->Id, 0);
        categorie.Pilotes.Add(std::move(pilote));
        for (TManche*& manche : manches) {
            manche = document.NouvelleManche(categorie, serie);
            manche->Duree = 5;
        }
        EXPECT_TRUE(document.Enregistrer(course));
        clock.SetNow(46000.5);
    }
    ~HeatFault() override
    {
        session.SetJournal(nullptr);
        ResetGlobals();
    }

    void Start(TManche& manche, THeatJournal& journal, TPassageSource& recepteur)
    {
        session.SetJournal(&journal);
        session.AjouteSource(recepteur);
        ASSERT_TRUE(session.Ouvre(categorie, serie, manche));
        ASSERT_TRUE(session.Demarre());
        while (session.CountingDown()) {
            clock.Advance(100);
            session.TickDepart();
        }
        ASSERT_TRUE(session.Running());
    }

    TFakeNotifier boites;
    TNotifierCourse notifier{boites};
    QStringList avis;
    TDisquePlein disque;
    TDocument document{notifier, disque};
    TCategorie& categorie = *document.NouvelleCategorie();
    TSerie& serie = *document.NouvelleSerie(categorie);
    TManche* manches[3] = {};
    QTemporaryDir dossier;
    const QString course = dossier.filePath(u"course.run"_s);
    TFakeClock clock;
    TFakeSoundPlayer sound;
    THeatSession session{document, clock, sound, notifier};
};

// The disk is full when the heat starts: the automatic save fails, yet no box opens, the heat
// runs and its journal is open before the receiver starts, so the receiver's first frame, sent
// while it starts, is journaled and every later passage counted.
TEST_F(HeatFault, FaultFailedSaveAtStartHoldsNoPassageBack)
{
    document.Course().AutoSave = true;
    disque.plein = true;
    TFakeJournal journal;
    TRecepteurPresse recepteur;
    Start(*manches[0], journal, recepteur);
    EXPECT_TRUE(boites.Affiches().empty()) << boites.Textes().join(u'|').toStdString();
    EXPECT_EQ(avis.size(), 1) << "the failed save is told once, without a box";
    ASSERT_EQ(journal.passages.size(), 1u) << "the frame sent while the receiver started";

    for (const int ms : {10000, 20000}) {
        clock.Advance(10000);
        recepteur.Envoie(u"100"_s, ms);
    }
    EXPECT_EQ(journal.passages.size(), 3u);
    EXPECT_EQ(manches[0]->Tours[0], 2);
    session.Arrete();
    EXPECT_TRUE(boites.Affiches().empty());
}

// A heat stopped while the race is not on the disk keeps its journal open, so that a crash
// before the next save offers it again; the first save that succeeds ends the journals of every
// round it wrote. With automatic saving the journal ends at the stop.
TEST_F(HeatFault, FaultStoppedHeatUnsavedIsOfferedUntilTheRaceIsSaved)
{
    const QString journaux = dossier.filePath(u"journaux"_s);
    TFichierJournal journal(journaux, notifier);
    TFakeSource recepteur(TSourcePassage::LapZ, u"LapZ"_s);
    const auto court = [&](TManche& manche) {
        Start(manche, journal, recepteur);
        clock.Advance(10000);
        recepteur.Envoie(u"100"_s, 10000);
        session.Arrete();
        journal.Attend();
        clock.Advance(60000);
    };

    court(*manches[0]);
    court(*manches[1]);
    EXPECT_EQ(JournauxInterrompus(journaux).size(), 2u) << "neither round is on the disk";
    ASSERT_TRUE(document.Enregistrer(course));
    EXPECT_TRUE(JournauxInterrompus(journaux).empty());

    document.Course().AutoSave = true;
    court(*manches[2]);
    EXPECT_TRUE(JournauxInterrompus(journaux).empty()) << "saved at the stop";
    EXPECT_TRUE(boites.Affiches().empty()) << boites.Textes().join(u'|').toStdString();
}

// A receiver time far beyond the heat's own (a garbled frame) is refused and journaled as
// such; the car goes on counting from its true crossings.
TEST_F(HeatFault, FaultReceiverTimeFarAheadIsRefusedAndTheCarCountsOn)
{
    TFakeJournal journal;
    TFakeSource recepteur(TSourcePassage::LapZ, u"LapZ"_s);
    Start(*manches[0], journal, recepteur);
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
    const TTimeArray& tours = manches[0]->TempsParTour[0];
    ASSERT_GE(tours.size(), 2u);
    EXPECT_EQ(DateTimeToMilliseconds(tours[tours.size() - 2]), 8000);
    EXPECT_EQ(DateTimeToMilliseconds(tours.back()), 9000);
    session.Arrete();
}

} // namespace
