#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"
#include "heat/UEnchainement.h"
#include "heat/UHeatSession.h"
#include "model/UCourse.h"
#include "support/USettings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A race of two series of two rounds each, heats in sequence with a break of 90 s, a countdown
// of 3 s, on the fake clock.
class Sequence : public testing::Test
{
protected:
    Sequence()
    {
        ResetGlobals();
        Settings().EnchainerManches = true;
        Settings().PauseEnchainement = 90;
        Settings().CptARebourds = 3;
        clock.SetNow(46000.5);
        clock.SetTick(1000000);
        categorie = document.NouvelleCategorie();
        for (int s = 0; s < 2; ++s) {
            TSerie* serie = document.NouvelleSerie(*categorie);
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = u"Pilote %1"_s.arg(s + 1);
            pilote->Frequences = {u"27.145"_s};
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
            for (int m = 0; m < 2; ++m)
                document.NouvelleManche(*categorie, *serie);
        }
    }
    ~Sequence() override { ResetGlobals(); }

    TManche* Manche(int serie, int manche) const
    {
        return categorie->Series[serie]->Manches[manche];
    }

    // Runs the round's heat through its countdown, then stops it.
    void Court(TManche* manche)
    {
        if (session.Manche() != manche) {
            TSerie* serie =
                categorie->Series[manche == Manche(0, 0) || manche == Manche(0, 1) ? 0 : 1];
            ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
        }
        if (!session.Busy()) {
            ASSERT_TRUE(session.Demarre());
        }
        Compte();
        ASSERT_TRUE(session.Running());
        clock.Advance(5000);
        session.Arrete();
        QCoreApplication::processEvents();
    }
    // The countdown's beats up to the start.
    void Compte()
    {
        while (session.CountingDown()) {
            clock.Advance(100);
            session.TickDepart();
        }
    }
    // The sequence's beats for so many seconds.
    void Attend(int secondes)
    {
        for (int i = 0; i < secondes; ++i) {
            clock.Advance(1000);
            enchainement.Tick();
        }
    }

    TFakeNotifier notifier;
    TFakeClock clock;
    TFakeSoundPlayer sound;
    TDocument document{notifier};
    THeatSession session{document, clock, sound, notifier};
    TEnchainement enchainement{session, document, clock};
    TCategorie* categorie = nullptr;
};

TEST_F(Sequence, SequenceOrderIsSeriesAfterSeriesRoundAfterRoundWithoutRoundsRun)
{
    const auto suivante = [this](int s, int m) -> TManche* {
        const auto next = MancheSuivante(*categorie, *categorie->Series[s], *Manche(s, m));
        return next ? next->manche : nullptr;
    };
    EXPECT_EQ(suivante(0, 0), Manche(0, 1));
    EXPECT_EQ(suivante(0, 1), Manche(1, 0));
    EXPECT_EQ(suivante(1, 1), nullptr);
    Manche(0, 1)->Terminee = true;
    Manche(1, 0)->Terminee = true;
    EXPECT_EQ(suivante(0, 0), Manche(1, 1));
    // A series without rounds is passed over.
    document.NouvelleSerie(*categorie);
    EXPECT_EQ(suivante(1, 1), nullptr);
}

TEST_F(Sequence, SequenceOpensTheNextRoundAndStartsItAfterTheBreak)
{
    std::vector<TManche*> ouvertes;
    QObject::connect(
        &enchainement, &TEnchainement::Ouverte,
        [&ouvertes](TCategorie*, TSerie*, TManche* manche) { ouvertes.push_back(manche); });
    Court(Manche(0, 0));
    ASSERT_EQ(enchainement.Etat(), TEnchainement::TEtat::Attente);
    EXPECT_EQ(session.Manche(), Manche(0, 1));
    EXPECT_EQ(ouvertes, std::vector<TManche*>{Manche(0, 1)});
    EXPECT_EQ(enchainement.SecondesRestantes(), 90);
    // With the waiting round's pilot, car 1, and his frequency.
    EXPECT_EQ(TexteBandeau(session, &enchainement).split(u'\n'),
              (QStringList{u"Manche suivante dans 1:30"_s, u"1 Pilote 1 27.145"_s}));
    Attend(89);
    EXPECT_FALSE(session.Busy());
    EXPECT_TRUE(TexteBandeau(session, &enchainement).startsWith(u"Manche suivante dans 0:01\n"_s));
    Attend(1);
    // The countdown, then the heat.
    EXPECT_TRUE(session.CountingDown());
    EXPECT_EQ(enchainement.Etat(), TEnchainement::TEtat::Inactif);
    EXPECT_TRUE(TexteBandeau(session, &enchainement).isEmpty());
    Compte();
    EXPECT_TRUE(session.Running());
    EXPECT_EQ(session.Manche(), Manche(0, 1));

    // Off, the next stop opens nothing.
    Settings().EnchainerManches = false;
    Court(Manche(0, 1));
    EXPECT_EQ(enchainement.Etat(), TEnchainement::TEtat::Inactif);
    EXPECT_EQ(session.Manche(), Manche(0, 1));
}

TEST_F(Sequence, SequencePauseSkipAndStartNow)
{
    Court(Manche(0, 0));
    Attend(30);
    enchainement.Pause();
    EXPECT_EQ(enchainement.Etat(), TEnchainement::TEtat::Pause);
    Attend(600);
    EXPECT_FALSE(session.Busy()) << "paused, the break does not run";
    EXPECT_TRUE(TexteBandeau(session, &enchainement)
                    .startsWith(u"Enchaînement en pause : manche suivante dans 1:00\n"_s));
    enchainement.Continue();
    Attend(59);
    EXPECT_FALSE(session.Busy());

    // Skipped: the next round waits for what is left of the break.
    enchainement.Saute();
    EXPECT_EQ(session.Manche(), Manche(1, 0));
    EXPECT_EQ(enchainement.SecondesRestantes(), 1);
    enchainement.Saute();
    EXPECT_EQ(session.Manche(), Manche(1, 1));
    // Nothing after the last round: the sequence ends.
    enchainement.Saute();
    EXPECT_EQ(enchainement.Etat(), TEnchainement::TEtat::Inactif);
    Attend(5);
    EXPECT_FALSE(session.Busy());

    // Start now, without waiting.
    Court(Manche(0, 1));
    ASSERT_EQ(session.Manche(), Manche(1, 0));
    enchainement.DemarreMaintenant();
    EXPECT_TRUE(session.CountingDown());
    Compte();
    EXPECT_TRUE(session.Running());
    EXPECT_EQ(session.Manche(), Manche(1, 0));
}

TEST_F(Sequence, SequenceNeverStartsARoundAlreadyRun)
{
    Court(Manche(0, 0));
    ASSERT_EQ(session.Manche(), Manche(0, 1));
    // During the break the organiser runs the waiting round himself and the one after it.
    Court(Manche(0, 1));
    Court(Manche(1, 0));
    ASSERT_EQ(enchainement.Etat(), TEnchainement::TEtat::Attente);
    EXPECT_EQ(session.Manche(), Manche(1, 1));
    // The round waiting is finished behind the sequence's back (a correction, a replay): at
    // the end of the break it is passed over, and nothing is left.
    Manche(1, 1)->Terminee = true;
    Attend(90);
    EXPECT_FALSE(session.Busy());
    EXPECT_EQ(enchainement.Etat(), TEnchainement::TEtat::Inactif);
    for (int s = 0; s < 2; ++s)
        for (int m = 0; m < 2; ++m)
            EXPECT_TRUE(Manche(s, m)->Terminee);

    // A heat started by hand during the break ends the wait.
    Manche(1, 1)->Terminee = false;
    Manche(0, 0)->Terminee = false;
    Court(Manche(0, 0));
    ASSERT_EQ(enchainement.Etat(), TEnchainement::TEtat::Attente);
    ASSERT_TRUE(session.Demarre());
    Attend(1);
    EXPECT_EQ(enchainement.Etat(), TEnchainement::TEtat::Inactif);
}

} // namespace
