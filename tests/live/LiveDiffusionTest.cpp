/*
 * Drives a heat by hand on a fake clock and checks what the broadcaster and the server send to a
 * WebSocket client. Demarre opens the heat and runs the countdown, Passe moves the time on and
 * reports one transponder, and the session's changes travel through the broadcaster's signal to
 * the server and on to the client. The client's handler merges each message into the previous
 * state, so the tests read the newest merged state. Messages arrive through the event loop, so the
 * tests wait for a condition instead of reading straight after an action.
 */
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSource.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "heat/UHeatSession.h"
#include "heat/UHeatTables.h"
#include "live/ULiveDiffusion.h"
#include "live/ULiveServeur.h"
#include "model/UCourse.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "support/USettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A heat of four cars with LapZ transponders 100 to 103, run by a session on a fake clock, its
// results served to a live client of the loopback.
class LiveDiffusion : public testing::Test
{
protected:
    // The body fills the session's own document in place, so the pointers kept in categorie, serie
    // and manche are the objects the session works on.
    LiveDiffusion()
    {
        ResetGlobals();
        Settings().LapZ = true;
        Settings().SetTempsMiniParTour(0);
        // Fixed starting values make the times of a run repeatable; from here the clock moves only
        // through Advance.
        clock.SetNow(46000.5);
        clock.SetTick(5000000);
        session.AjouteSource(lapZ);
        TCourse& course = document.Course();
        categorie = course.Categories.NouvelleCategorie();
        categorie->Libelle = u"Mini-Z"_s;
        serie = categorie->NouvelleSerie();
        for (int slot = 0; slot < 4; ++slot) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = u"Pilote %1"_s.arg(slot + 1);
            // Slots count from 0 and names from 1: slot 2 is "Pilote 3" with transponder 102.
            pilote->LapZIds = {QString::number(100 + slot)};
            pilote->Frequences = {u"2.4 GHz"_s};
            serie->AjoutePilote(pilote->Id, 0);
            categorie->Pilotes.Add(std::move(pilote));
        }
        manche = serie->NouvelleManche();
        manche->Duree = 5;
        // The second round gives the state a next round to announce once the first is running.
        serie->NouvelleManche();
        QObject::connect(&diffusion, &TLiveDiffusion::EtatChange, &serveur, &TLiveServeur::Diffuse);
        TLiveConfig config;
        config.adresse = QHostAddress::LocalHost;
        config.port = 0;
        // EXPECT and not ASSERT, because a constructor cannot return early through the fatal
        // macros.
        EXPECT_TRUE(serveur.Demarre(config));
        // The state as the page holds it: the whole one first, then the parts that changed.
        QObject::connect(&client, &QWebSocket::textMessageReceived, [this](const QString& texte) {
            const QJsonObject message = QJsonDocument::fromJson(texte.toUtf8()).object();
            messages.push_back(message);
            // The merge works on top-level keys: a message with only "heat" and "version" replaces
            // those two and keeps the other parts from the state before. A part is replaced whole,
            // not merged inside.
            QJsonObject etat = etats.empty() ? QJsonObject() : etats.back();
            for (auto partie = message.constBegin(); partie != message.constEnd(); ++partie)
                etat.insert(partie.key(), partie.value());
            etats.push_back(etat);
        });
    }
    ~LiveDiffusion() override { ResetGlobals(); }

    void Demarre()
    {
        ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
        ASSERT_TRUE(session.Demarre());
        // Nothing else moves the fake clock, so the countdown is stepped here, 100 ms and one tick
        // at a time, until the session leaves it.
        while (session.CountingDown()) {
            clock.Advance(100);
            session.TickDepart();
        }
        ASSERT_TRUE(session.Running());
    }

    // The receiver's clock runs with the heat's.
    void Passe(int transpondeur, int ms)
    {
        // Here ms is the gap since the previous passage of whichever car, not a time of day: 1000
        // and then 200 put the two passages at 1000 and 1200 on the receiver's clock.
        clock.Advance(ms);
        recepteurMs += ms;
        lapZ.Envoie(QString::number(transpondeur), recepteurMs);
    }

    void Connecte()
    {
        // The client gets a first message only if the server has a state to give, so the tests
        // call Diffuse before this.
        client.open(QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(serveur.Port())));
        ASSERT_TRUE(WaitFor([&] { return !etats.empty(); })) << "the whole state at once";
    }

    // The car numbers of the last state received, in running order.
    std::vector<int> Ordre() const
    {
        // Needs at least one state received, since back() on an empty vector is undefined.
        std::vector<int> ordre;
        for (const QJsonValue& voiture : etats.back()[u"heat"_s][u"cars"_s].toArray())
            ordre.push_back(voiture[u"car"_s].toInt());
        return ordre;
    }

    TFakeClock clock;
    TFakeSoundPlayer sound;
    TFakeNotifier notifier;
    TFakeSource lapZ{TOriginePassage::LapZ, u"LapZ"_s};
    TDocument document{notifier};
    THeatSession session{document, clock, sound, notifier};
    TLiveDiffusion diffusion{document, session};
    TLiveServeur serveur{diffusion, Join(Chemin().DossierProgramme(), u"Language\\"_s)};
    QWebSocket client;
    // The messages as they came, for checking which parts were sent; etats holds the merged state
    // after each of them, index for index.
    std::vector<QJsonObject> messages;
    std::vector<QJsonObject> etats;
    int recepteurMs = 0;
    TCategorie* categorie = nullptr;
    TSerie* serie = nullptr;
    TManche* manche = nullptr;
};

TEST_F(LiveDiffusion, PassagesReachTheClientInTheHeatsOrder)
{
    serveur.Diffuse(diffusion.Etat());
    Connecte();
    // No heat has been opened yet, so the state says so and the first round is still the next one.
    EXPECT_FALSE(etats.back()[u"heat"_s][u"loaded"_s].toBool());
    EXPECT_EQ(etats.back()[u"series"_s][u"next"_s][u"round"_s].toInt(), 1);

    Demarre();
    ASSERT_TRUE(WaitFor([&] { return etats.back()[u"heat"_s][u"running"_s].toBool(); }));
    EXPECT_EQ(etats.back()[u"series"_s][u"next"_s][u"round"_s].toInt(), 2)
        << "the running round is not next any more";
    // The passages fall at 1000, 1200, 4200, 4300, 4700 and 7200 on the receiver's clock: three
    // for car 3, two for car 1, one for car 2 and none for car 4.
    for (const auto& [id, ms] :
         {std::pair{102, 1000}, {100, 200}, {102, 3000}, {101, 100}, {100, 400}, {102, 2500}})
        Passe(id, ms);
    // Car 3's third lap comes from the last of the six passages, so once it is seen the others are
    // in the state too.
    ASSERT_TRUE(
        WaitFor([&] { return etats.back()[u"heat"_s][u"cars"_s][0][u"laps"_s].toInt() == 3; }));
    EXPECT_EQ(Ordre(), (std::vector<int>{3, 1, 2, 4}));
    // QJsonObject returns its keys sorted, which makes the comparison independent of the order
    // they were sent in.
    EXPECT_EQ(messages.back().keys(), (QStringList{u"heat"_s, u"version"_s}))
        << "a passage sends the heat alone";
    EXPECT_EQ(messages.front().keys().size(), 7) << "the whole state first";
    std::vector<int> fenetre;
    // The view lists slots from 0, while the state lists car numbers from 1.
    for (const int slot : session.View().ordre)
        fenetre.push_back(slot + 1);
    EXPECT_EQ(Ordre(), fenetre) << "the order the heat window shows";
    const QJsonObject tete = etats.back()[u"heat"_s][u"cars"_s][0].toObject();
    EXPECT_EQ(tete[u"pilot"_s].toString(), u"Pilote 3"_s);
    // The last lap runs from 4200 to 7200, 3000 ms, and beats the 3200 ms before it. The first
    // passage counts as a lap but its 1000 ms is not taken as a best time.
    EXPECT_EQ(tete[u"lastLap"_s].toString(), u"00:03:000"_s);
    EXPECT_EQ(tete[u"bestLap"_s].toString(), u"00:03:000"_s);
    // Car 1 is second with two laps against three.
    EXPECT_EQ(etats.back()[u"heat"_s][u"cars"_s][1][u"gap"_s].toString(), u"+1"_s);

    session.Arrete();
    // The end of the heat reaches the client later than Arrete returns; the rounds and standings
    // are read once it has.
    ASSERT_TRUE(WaitFor([&] { return !etats.back()[u"heat"_s][u"running"_s].toBool(); }));
    EXPECT_EQ(etats.back()[u"rounds"_s].toArray().size(), 1) << "the round is finished";
    EXPECT_EQ(etats.back()[u"standings"_s][0][u"table"_s][u"rows"_s][0][u"cells"_s][1].toString(),
              u"Pilote 3"_s);
}

// However many changes come, at most five states go out in a second, and the last one always
// goes out.
TEST_F(LiveDiffusion, ChangesAreCoalesced)
{
    std::vector<QByteArray> envois;
    // Listens to the broadcaster's signal directly, so what is counted is its sends and not what a
    // client receives.
    QObject::connect(&diffusion, &TLiveDiffusion::EtatChange,
                     [&](const QByteArray& etat) { envois.push_back(etat); });
    Demarre();
    for (int i = 0; i < 40; ++i) {
        Passe(100 + i % 4, 700);
        // Lets due timers run between passages; without it a send that waits on the event loop
        // could not go out during the loop.
        QCoreApplication::processEvents();
    }
    const auto premiers = envois.size();
    EXPECT_GE(premiers, 1);
    // The loop covers 28 seconds of heat time, 40 times 700 ms, but waits for nothing, so it is
    // held to the sends of a single real second.
    EXPECT_LE(premiers, TLiveDiffusion::EnvoisParSeconde);
    // The passages are over, so another send can only be a change that was held back.
    ASSERT_TRUE(WaitFor([&] { return envois.size() > premiers; }));
    ASSERT_TRUE(WaitFor([&] {
        const QJsonObject etat = QJsonDocument::fromJson(envois.back()).object();
        // Forty passages over four cars make ten laps each. Car 1 opens each group of four and so
        // leads, which is why the first entry can be compared with slot 0.
        return etat[u"heat"_s][u"cars"_s][0][u"laps"_s].toInt() == manche->Tours[0] &&
               manche->Tours[0] == 10;
    })) << "every passage is in the last state";
}

// The round of the heat may go with its series: what is served never points at it.
TEST_F(LiveDiffusion, RemovedRoundsLeaveTheState)
{
    serveur.Diffuse(diffusion.Etat());
    Connecte();
    ASSERT_TRUE(session.Ouvre(*categorie, *serie, *manche));
    // The heat must be seen as loaded first: the state also said false before it was opened, and
    // the later wait would then pass without any change.
    ASSERT_TRUE(WaitFor([&] { return etats.back()[u"heat"_s][u"loaded"_s].toBool(); }));
    // The series and the round go with their category, so the fixture's three pointers are not
    // used after this call.
    ASSERT_TRUE(document.SupprimerCategorie(*categorie));
    ASSERT_TRUE(WaitFor([&] {
        return !etats.back()[u"heat"_s][u"loaded"_s].toBool() &&
               etats.back()[u"series"_s][u"categories"_s].toArray().isEmpty();
    }));
    EXPECT_TRUE(etats.back()[u"standings"_s].toArray().isEmpty());
}

} // namespace
