// The device hub: the links opened, closed and re-applied in one place, each state told as it is.
#include "devices/UDeviceHub.h"
#include "devices/UGiroZ.h"
#include "devices/ULapZ.h"
#include "devices/UQtSerialTransport.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/QtPrinters.h"
#include "fakes/SimulateurLapZ.h"
#include "fakes/WaitFor.h"
#include "support/UChemin.h"
#include "support/USettings.h"

#include <QLibrary>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The number is what LapZPort and GiroZPort refer to: port 2 opens /dev/ttyS0, which is also the
// port that the refusal message calls COM2.
const QList<TSerialPortEntry> DeuxPorts{{1, u"/dev/ttyUSB0"_s}, {2, u"/dev/ttyS0"_s}};

// The switch has no default, so a compiler that checks enum switches points out a state added
// later; the last return only serves a value outside the enum.
QString Nomme(TEtatLien etat)
{
    switch (etat) {
    case TEtatLien::Off:
        return u"off"_s;
    case TEtatLien::Opening:
        return u"opening"_s;
    case TEtatLien::On:
        return u"on"_s;
    case TEtatLien::Lost:
        return u"lost"_s;
    case TEtatLien::Failed:
        return u"failed"_s;
    }
    return {};
}

// A hub wired to a receiver on a fake serial transport. Each state change the hub emits is added
// to vus as text, such as "LapZ on", and the tests clear the list between steps so that a
// comparison covers one step, order and repeats included.
class DeviceHubTest : public testing::Test
{
protected:
    DeviceHubTest()
    {
        transport.Ports = DeuxPorts;
        lapZ = std::make_unique<TLapZ>(transport, notifier);
        hub.SetLapZ(lapZ.get());
        QObject::connect(&hub, &TDeviceHub::EtatChange,
                         [this](TAppareil appareil, const TEtatAppareil& etat) {
                             vus << TDeviceHub::Nom(appareil) + u' ' + Nomme(etat.etat);
                         });
    }
    static TSettings LapZSur(int port)
    {
        TSettings settings;
        settings.LapZ = true;
        settings.LapZPort = port;
        return settings;
    }

    // Members are destroyed in reverse order: the hub goes before the receiver whose raw pointer
    // it was given, and the receiver before the transport and notifier it was built on. Keep this
    // order when adding members.
    TFakeSerialTransport transport;
    TFakeNotifier notifier;
    std::unique_ptr<TLapZ> lapZ;
    TDeviceHub hub{notifier};
    QStringList vus;
};

TEST_F(DeviceHubTest, HubOpensTheReceiverAndTellsEveryStateAsItIs)
{
    hub.Ouvre(LapZSur(2));
    EXPECT_TRUE(lapZ->IsOpen());
    EXPECT_EQ(transport.OpenedDevice, u"/dev/ttyS0"_s);
    EXPECT_EQ(vus, (QStringList{u"LapZ opening"_s, u"LapZ on"_s}));
    EXPECT_TRUE(notifier.Affiches().empty());

    vus.clear();
    // The cause given here must reach raison, while TexteEtat stays at the short "LapZ perdu"
    // without it.
    transport.Unplug(u"Input/output error"_s);
    EXPECT_EQ(vus, QStringList{u"LapZ lost"_s});
    EXPECT_TRUE(hub.Etat(TAppareil::LapZ).raison.contains(u"Input/output error"_s));
    EXPECT_EQ(TDeviceHub::TexteEtat(TAppareil::LapZ, hub.Etat(TAppareil::LapZ)), u"LapZ perdu"_s);

    // Back on the same port, as the heat asks every second.
    vus.clear();
    // Reopened on the receiver itself, not through the hub. The hub still tells "on", so it
    // follows the link's own changes, and no "opening" comes first on this path.
    ASSERT_TRUE(lapZ->Rouvre());
    EXPECT_EQ(vus, QStringList{u"LapZ on"_s});

    vus.clear();
    TSettings sans = LapZSur(2);
    sans.LapZ = false;
    hub.Applique(LapZSur(2), sans);
    EXPECT_FALSE(lapZ->IsOpen());
    EXPECT_EQ(vus, QStringList{u"LapZ off"_s});
}

// A port that cannot be opened is said once, with its reason, and never followed by "on"; a port
// another program holds is said as busy, not as a question of rights.
TEST_F(DeviceHubTest, HubTellsARefusedPortOnceAndABusyOneAsBusy)
{
    // Each case fills one of the fake transport's sets through a member pointer. The reason must
    // contain attendu and must not contain absent, which keeps the rights and busy messages from
    // being mistaken for one another.
    const struct
    {
        const char* name;
        QSet<QString> TFakeSerialTransport::*liste;
        QString attendu;
        QString absent;
    } cases[] = {
        {"missing", &TFakeSerialTransport::Refused, u"Cannot open port 'COM2'"_s, u"dialout"_s},
        {"rights", &TFakeSerialTransport::Denied, u"dialout"_s, u"occupé"_s},
        {"busy", &TFakeSerialTransport::Busy, u"occupé"_s, u"dialout"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.Vider();
        vus.clear();
        // The set is emptied at the end of the pass, so the next case meets only its own kind of
        // refusal.
        transport.*c.liste = {u"/dev/ttyS0"_s};
        hub.Ouvre(LapZSur(2));
        EXPECT_FALSE(lapZ->IsOpen());
        EXPECT_EQ(vus, (QStringList{u"LapZ opening"_s, u"LapZ failed"_s}));
        const TEtatAppareil etat = hub.Etat(TAppareil::LapZ);
        EXPECT_TRUE(etat.raison.contains(c.attendu)) << etat.raison.toStdString();
        EXPECT_FALSE(etat.raison.contains(c.absent)) << etat.raison.toStdString();
        // Exactly one message in a case: the failure is shown to the user once, although the hub
        // also emits it as a state.
        ASSERT_EQ(notifier.Affiches().size(), 1u);
        EXPECT_EQ(notifier.Affiches().front().genre, TFakeNotifier::TAffiche::Genre::Erreur);
        (transport.*c.liste).clear();
    }
}

// Options → OK: the link closed and opened again on the chosen port, woken up with an id request;
// the settings asked for stay when the port cannot be opened.
TEST_F(DeviceHubTest, HubReappliesTheReceiverOnConfirmedOptions)
{
    TSettings apres = LapZSur(2);
    hub.Applique(TSettings(), apres);
    EXPECT_TRUE(lapZ->IsOpen());
    EXPECT_EQ(transport.Written, "#G$");

    // LapZPort is still 2, yet the device opened is the path: a LapZDevice that is set wins over
    // the port number.
    apres.LapZDevice = u"/dev/pts/9"_s;
    // Old and new settings are the same object here, and the open count still goes from 1 to 2.
    // Confirming reopens the receiver even when nothing differs, unlike GiroZ, which stays
    // connected.
    hub.Applique(apres, apres);
    EXPECT_EQ(transport.OpenedDevice, u"/dev/pts/9"_s);
    EXPECT_EQ(transport.OpenCount, 2);

    transport.Refused = {u"/dev/ttyS0"_s};
    TSettings refuse = LapZSur(2);
    // Applique can change the settings it is given, as it does for a missing GiroZ library, so a
    // copy is kept to show that a refused port leaves them alone.
    const TSettings voulu = refuse;
    hub.Applique(apres, refuse);
    EXPECT_FALSE(lapZ->IsOpen());
    EXPECT_EQ(refuse, voulu);
    EXPECT_EQ(hub.Etat(TAppareil::LapZ).etat, TEtatLien::Failed);

    // The heat about to start tries once more, and finds the port back.
    transport.Refused.clear();
    hub.AvantManche(refuse);
    EXPECT_TRUE(lapZ->IsOpen());
    EXPECT_EQ(hub.Etat(TAppareil::LapZ).etat, TEtatLien::On);
}

TEST_F(DeviceHubTest, HubTurnsGiroZOffWithOneMessageWhenItsLibraryIsMissing)
{
    // An empty folder, so there is no library to load. Unlike a refused LapZ port, this clears the
    // GiroZ setting itself.
    QTemporaryDir vide;
    TGiroZ giroZ(vide.path(), DeuxPorts);
    hub.SetGiroZ(&giroZ);
    TSettings apres;
    apres.GiroZ = true;
    hub.Applique(TSettings(), apres);
    EXPECT_FALSE(apres.GiroZ);
    EXPECT_EQ(notifier.Textes(), QStringList{u"GiroZ non connecté"_s});
    EXPECT_EQ(hub.Etat(TAppareil::GiroZ).etat, TEtatLien::Failed);
    EXPECT_FALSE(hub.Etat(TAppareil::GiroZ).raison.isEmpty());
}

// The connection counter of the test library loaded from its folder.
class TCompteurGiroZ
{
public:
    // Opens the same library file as TGiroZ does. A library is loaded once per process, so the
    // counts read here are those of the calls made through the hub.
    TCompteurGiroZ()
        : library_(Join(QString::fromUtf8(GIROZ_FULL_DIR), TGiroZ::LibraryFileName()))
    {
        auto reset = reinterpret_cast<void (*)(std::int32_t)>(library_.resolve("gztest_reset"));
        calls_ = reinterpret_cast<int (*)(const char*)>(library_.resolve("gztest_calls"));
        if (reset)
            reset(1);
    }
    // Gives -1 when the symbol was not found, which no expected count equals, not even the 0 for
    // disconnects.
    int Calls(const char* function) const { return calls_ ? calls_(function) : -1; }

private:
    QLibrary library_;
    int (*calls_)(const char*) = nullptr;
};

TEST_F(DeviceHubTest, HubConnectsGiroZOnceAndDisconnectsItWhenTurnedOff)
{
    TGiroZ giroZ(QString::fromUtf8(GIROZ_FULL_DIR), DeuxPorts);
    ASSERT_TRUE(giroZ.Loaded());
    hub.SetGiroZ(&giroZ);
    // Built after the library is loaded and before the first Applique, so the reset comes ahead of
    // the first connection.
    const TCompteurGiroZ compteur;
    TSettings avant;
    TSettings apres;
    apres.GiroZ = true;
    apres.GiroZPort = 2;
    hub.Applique(avant, apres);
    EXPECT_TRUE(giroZ.Connected());
    EXPECT_EQ(hub.Etat(TAppareil::GiroZ).etat, TEtatLien::On);
    avant = apres;
    // The same settings again: the connect count stays at 1 and nothing is disconnected.
    hub.Applique(avant, apres);
    EXPECT_EQ(compteur.Calls("gzevent_connect"), 1);
    EXPECT_EQ(compteur.Calls("gzevent_disconnect"), 0);

    // Another port means one disconnect and one new connect, which brings the counts to 1 and 2.
    // Turning GiroZ off below adds only a disconnect.
    apres.GiroZPort = 0;
    hub.Applique(avant, apres);
    EXPECT_EQ(compteur.Calls("gzevent_connect"), 2);
    EXPECT_EQ(compteur.Calls("gzevent_disconnect"), 1);

    avant = apres;
    apres.GiroZ = false;
    hub.Applique(avant, apres);
    EXPECT_FALSE(giroZ.Connected());
    EXPECT_EQ(compteur.Calls("gzevent_disconnect"), 2);
    EXPECT_EQ(hub.Etat(TAppareil::GiroZ).etat, TEtatLien::Off);
    EXPECT_TRUE(notifier.Affiches().empty());
}

// A real port held by another open (another program, or another account's Korv) is told as
// busy, naming the port, and never as a matter of the dialout group.
TEST(DeviceHubPty, HubTellsAPortHeldByAnotherProgramAsBusy)
{
    QTemporaryDir dir;
    TSimulateurLapZ sim(dir, {});
    TQtSerialTransport premier;
    // Holds the simulator's port through a transport of its own, so the hub's open meets a port
    // really in use rather than a refusal set up in a fake.
    premier.Open(sim.Path(), TLapZ::BaudRate);

    TQtSerialTransport second;
    TFakeNotifier notifier;
    TLapZ lapZ(second, notifier);
    TDeviceHub hub(notifier);
    hub.SetLapZ(&lapZ);
    TSettings settings;
    settings.LapZ = true;
    settings.LapZDevice = sim.Path();
    hub.Ouvre(settings);
    EXPECT_FALSE(lapZ.IsOpen());
    const TEtatAppareil etat = hub.Etat(TAppareil::LapZ);
    EXPECT_EQ(etat.etat, TEtatLien::Failed);
    EXPECT_TRUE(etat.raison.contains(u"occupé"_s)) << etat.raison.toStdString();
    EXPECT_FALSE(etat.raison.contains(u"dialout"_s)) << etat.raison.toStdString();

    // Once the holder lets go, the try made before a heat opens the port with the settings
    // unchanged.
    premier.Close();
    hub.AvantManche(settings);
    EXPECT_TRUE(lapZ.IsOpen());
}

} // namespace
