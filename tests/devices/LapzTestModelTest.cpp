/*
 * Checks the receiver test model, TLapzTest, with fake transport, clock and sound around the real
 * link and source. Frames given to the transport pass through the link and TLapZSource to the
 * model, which ticks and lights the lane owning the id; commands are read back from
 * transport.Written. The order of calls matters: Charge sets up the lanes, Demarre takes the
 * source and starts the receiver, and Ferme or the destructor stops it and gives the source back.
 */
#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/ULapzTest.h"
#include "model/UCourse.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/FakeSound.h"
#include "fakes/TestGlobals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A round of four lanes: ids 10, none, 30 (and 31), and an Id no pilot of the category has.
class LapzTestModelTest : public testing::Test
{
protected:
    LapzTestModelTest()
    {
        // Reset here and in the destructor, so no test sees or leaves global state of another.
        ResetGlobals();
        transport.Ports = {{1, u"/dev/ttyUSB0"_s}};
        // Less than the 1500 ms a lane stays lit, so a lane never passed whose stored tick was
        // simply 0 would show as lit and fail the first test.
        clock.SetTick(1000);
        const struct
        {
            const char16_t* nom;
            QStringList ids;
        } pilotes[] = {{u"Alice", {u"10"_s}}, {u"Bruno", {}}, {u"Chloé", {u"30"_s, u"31"_s}}};
        QStringList ids;
        for (const auto& p : pilotes) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = QString::fromUtf16(p.nom);
            pilote->LapZIds = p.ids;
            // Read before the move below, which leaves the pointer empty.
            ids << QString::number(pilote->Id);
            categorie.Pilotes.Add(std::move(pilote));
        }
        ids << u"9999"_s;
        manche.SetPilotes(ids);
    }
    ~LapzTestModelTest() override { ResetGlobals(); }

    TFakeSerialTransport transport;
    TFakeNotifier notifier;
    // The link and then the source are built on the members before them, so this order must be
    // kept.
    TLapZ link{transport, notifier};
    TLapZSource lapZ{link};
    TFakeClock clock;
    TFakeSoundPlayer sound;
    TCategorie categorie;
    TManche manche;
};

TEST_F(LapzTestModelTest, LanesShowNumberNameAndFirstId)
{
    TLapzTest test(lapZ, clock, sound);
    test.Charge(manche, categorie.Pilotes);
    const struct
    {
        QString numero, nom, id;
    } attendu[] = {{u"1"_s, u"Alice"_s, u"10"_s},
                   {u"2"_s, u"Bruno"_s, QString()},
                   {u"3"_s, u"Chloé"_s, u"30"_s},
                   {u"4"_s, u"???"_s, QString()}};
    ASSERT_EQ(test.Lignes().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(test.Lignes()[i].Numero, attendu[i].numero);
        EXPECT_EQ(test.Lignes()[i].Nom, attendu[i].nom);
        EXPECT_EQ(test.Lignes()[i].LapZId, attendu[i].id);
        EXPECT_FALSE(test.Allumee(static_cast<int>(i)));
    }
}

TEST_F(LapzTestModelTest, APassageTicksAndLightsItsLaneForOneAndAHalfSeconds)
{
    link.Open();
    TLapzTest test(lapZ, clock, sound);
    test.Charge(manche, categorie.Pilotes);
    test.Demarre();
    EXPECT_TRUE(test.Erreur().isEmpty());
    EXPECT_EQ(transport.Written, "#S$");

    transport.Deliver("#P1F000100$"); // transponder 31, second id of lane 3
    EXPECT_EQ(test.TexteId(), u"ID : 31"_s);
    // Lane 3 displays 30, its first id, but each of its ids must find it.
    EXPECT_TRUE(test.Lignes()[2].Cochee);
    EXPECT_TRUE(test.Allumee(2));
    EXPECT_FALSE(test.Allumee(0));
    EXPECT_TRUE(sound.played.isEmpty());
    // At 1499 ms the lane is still lit, at 1500 no longer. The tick has no time limit and stays.
    clock.Advance(1499);
    EXPECT_TRUE(test.Allumee(2));
    clock.Advance(1);
    EXPECT_FALSE(test.Allumee(2));
    EXPECT_TRUE(test.Lignes()[2].Cochee);
}

TEST_F(LapzTestModelTest, AnUnknownIdPlaysErrorAndTicksNothing)
{
    link.Open();
    TLapzTest test(lapZ, clock, sound);
    test.Charge(manche, categorie.Pilotes);
    test.Demarre();
    int changes = 0;
    // Set after Demarre, so only changes caused by the passage are counted.
    test.OnChange = [&] { ++changes; };
    transport.Deliver("#P63000100$"); // 99
    EXPECT_EQ(test.TexteId(), u"ID : 99"_s);
    EXPECT_EQ(sound.played, QStringList{u"error"_s});
    for (const TLigneLapzTest& ligne : test.Lignes())
        EXPECT_FALSE(ligne.Cochee);
    // The unknown id ticks no lane, but the displayed id changed, so the listener is told once.
    EXPECT_EQ(changes, 1);
}

TEST_F(LapzTestModelTest, ClosingStopsTheReceiverOnceAndGivesThePassagesBack)
{
    link.Open();
    {
        // The inner block ends the model's life before the last checks, so that they see what its
        // destructor sent.
        TLapzTest test(lapZ, clock, sound);
        test.Charge(manche, categorie.Pilotes);
        test.Demarre();
        test.Ferme();
        // The second call must do nothing: a single #F$ is expected.
        test.Ferme();
        EXPECT_EQ(transport.Written, "#S$#F$");
        EXPECT_TRUE(lapZ.Libre());
        test.Demarre();
    }
    // The destructor closes what the second start opened.
    EXPECT_EQ(transport.Written, "#S$#F$#S$#F$");
    EXPECT_TRUE(lapZ.Libre());
}

// With no lanes to test, Demarre neither sends a command nor takes the source.
TEST_F(LapzTestModelTest, ARoundWithoutPilotsStartsNothing)
{
    link.Open();
    TManche vide;
    TLapzTest test(lapZ, clock, sound);
    test.Charge(vide, categorie.Pilotes);
    test.Demarre();
    EXPECT_TRUE(transport.Written.isEmpty());
    EXPECT_TRUE(lapZ.Libre());
}

TEST_F(LapzTestModelTest, AClosedOrLostLinkIsTold)
{
    TLapzTest test(lapZ, clock, sound);
    test.Charge(manche, categorie.Pilotes);
    test.Demarre();
    // Starting on a closed link does not throw; the reason is left in Erreur.
    EXPECT_TRUE(test.Erreur().contains(u"n'est pas ouvert"_s)) << test.Erreur().toStdString();
    // This model is still alive while the next one starts, so it is closed by hand instead of by
    // its destructor.
    test.Ferme();

    link.Open();
    TLapzTest suivant(lapZ, clock, sound);
    suivant.Charge(manche, categorie.Pilotes);
    suivant.Demarre();
    EXPECT_TRUE(suivant.Erreur().isEmpty());
    // The loss comes after a start without error, so Erreur must also be filled while the test
    // runs.
    transport.Unplug(u"Input/output error"_s);
    EXPECT_FALSE(suivant.Erreur().isEmpty());
}

} // namespace
