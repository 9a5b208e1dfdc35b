/*
 * Exercises TLapZ, the link to the lap receiver, over a fake serial port: opening by number or by
 * path, the frames sent, the bytes parsed back and the ways the link can fail. Delivered bytes
 * gather in the link's buffer until a frame is complete and leaves as a signal, while commands end
 * up in the transport's Written record. Failures take separate routes: Open throws, a refused
 * start on an open link or a lost receiver shows a message, and State, LastError and the log keep
 * the reason.
 */
#include "devices/ULapZ.h"

#include "fakes/FakeNotifier.h"
#include "fakes/FakeSerialTransport.h"
#include "fakes/LogLines.h"
#include "fakes/QtPrinters.h"
#include "support/ULang.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct LinkFixture
{
    TFakeSerialTransport transport;
    TFakeNotifier notifier;
    // Held by pointer so that the ports can be filled in before the link is built, and so that a
    // test can destroy it while the fakes live on.
    std::unique_ptr<TLapZ> lapz;

    LinkFixture()
    {
        transport.Ports = {{1, u"/dev/ttyUSB0"_s}, {2, u"/dev/ttyS0"_s}};
        lapz = std::make_unique<TLapZ>(transport, notifier);
    }
};

TEST(LapZLink, ListsThePortsPresentAtCreation)
{
    LinkFixture f;
    f.transport.Ports.append({3, u"/dev/ttyS1"_s});
    // The list is a snapshot: the port appended above is absent.
    EXPECT_EQ(f.lapz->Ports(), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(f.lapz->PortEntries()[0].Device, u"/dev/ttyUSB0"_s);
    EXPECT_EQ(f.lapz->Port(), 1);
    EXPECT_FALSE(f.lapz->IsOpen());
}

TEST(LapZLink, OpensTheDeviceOfItsPortNumber)
{
    LinkFixture f;
    f.lapz->SetPort(2);
    f.lapz->Open();
    EXPECT_TRUE(f.lapz->IsOpen());
    EXPECT_EQ(f.transport.OpenedDevice, u"/dev/ttyS0"_s);
    EXPECT_EQ(f.transport.OpenedBaudRate, 19200);

    // Opening an open link does nothing, so the transport is opened just once.
    f.lapz->Open();
    EXPECT_EQ(f.transport.OpenCount, 1);
}

TEST(LapZLink, DevicePathReplacesThePortNumber)
{
    LinkFixture f;
    // Port 9 does not exist here, so the open can succeed only if the path takes precedence.
    f.lapz->SetPort(9);
    f.lapz->SetDevice(u"/tmp/lapz"_s);
    f.lapz->Open();
    EXPECT_EQ(f.transport.OpenedDevice, u"/tmp/lapz"_s);
}

TEST(LapZLink, FailedOpenSaysWhichPortAndLeavesTheLinkClosed)
{
    // Three wordings: an unknown port gives its number, a known one adds its device, and a path
    // stands alone. The reason is left out of the exception text and appended in LastError and the
    // log.
    const struct
    {
        int port;
        QString device;
        QString message;
        QString raison;
    } cases[] = {
        {7, {}, u"Cannot open port 'COM7'"_s, u"no such port"_s},
        {1, {}, u"Cannot open port 'COM1' (/dev/ttyUSB0)"_s, u"Permission denied"_s},
        {1, u"/tmp/lapz"_s, u"Cannot open port '/tmp/lapz'"_s, u"Permission denied"_s},
    };
    for (const auto& c : cases) {
        LinkFixture f;
        const TLogMark log;
        f.transport.Refused = {u"/dev/ttyUSB0"_s, u"/tmp/lapz"_s};
        f.lapz->SetPort(c.port);
        f.lapz->SetDevice(c.device);
        try {
            f.lapz->Open();
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const ESerialError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
        }
        EXPECT_FALSE(f.lapz->IsOpen());
        const QString erreur = u"LapZ : "_s + c.message + u" : "_s + c.raison;
        EXPECT_EQ(f.lapz->State(), TDeviceState::Failed);
        EXPECT_EQ(f.lapz->LastError(), erreur);
        // Compared before StartRace, because starting on a closed link logs an error of its own.
        EXPECT_EQ(log.Since(), QStringList{erreur});
        f.lapz->StartRace();
        EXPECT_TRUE(f.transport.Written.isEmpty());
        EXPECT_TRUE(f.notifier.Affiches().empty());
    }
}

// Whatever the language, the message names the device and the command that gives the right.
TEST(LapZLink, AnOpenRefusedForLackOfRightSaysHowToGetIt)
{
    const struct
    {
        QString langue; // empty: the French texts of the program
        QString opening;
        QString then;
    } cases[] = {
        {{},
         u"Korv n'a pas le droit d'ouvrir le port série /dev/ttyUSB0."_s,
         u"puis fermez la session"_s},
        {u"english"_s, u"Korv may not open the serial port /dev/ttyUSB0."_s,
         u"then log out and log in again"_s},
        {u"espanol"_s, u"Korv no tiene permiso para abrir el puerto serie /dev/ttyUSB0."_s,
         u"luego cierre la sesión"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue.toStdString());
        // The texts are global, so each case starts from the built-in French ones. A language left
        // loaded would leak into the next case and, without the reset at the end, into other
        // tests.
        Lang() = TLang();
        if (!c.langue.isEmpty()) {
            Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
            ASSERT_TRUE(Lang().Charge(c.langue));
        }
        LinkFixture f;
        f.transport.Denied = {u"/dev/ttyUSB0"_s};
        f.lapz->SetPort(1);
        QString message;
        try {
            f.lapz->Open();
        } catch (const ESerialError& error) {
            EXPECT_TRUE(error.PermissionDenied());
            message = QString::fromUtf8(error.what());
        }
        EXPECT_TRUE(message.startsWith(c.opening)) << message.toStdString();
        // The check stops at the group name, since the login that usermod expects next depends on
        // the machine.
        EXPECT_TRUE(message.contains(u"sudo usermod -aG dialout "_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.then)) << message.toStdString();
        EXPECT_EQ(f.lapz->LastError(), u"LapZ : "_s + message + u" : Permission denied"_s);
        EXPECT_FALSE(f.lapz->IsOpen());
    }
    Lang() = TLang();
}

TEST(LapZLink, SecondOpenTriesAgain)
{
    LinkFixture f;
    f.lapz->SetPort(3);
    EXPECT_THROW(f.lapz->Open(), ESerialError);
    // Unlike the list returned by Ports, the lookup done by Open sees a port plugged in later.
    f.transport.Ports.append({3, u"/dev/ttyACM0"_s});
    f.lapz->Open();
    EXPECT_TRUE(f.lapz->IsOpen());
    EXPECT_EQ(f.transport.OpenedDevice, u"/dev/ttyACM0"_s);
}

TEST(LapZLink, CommandsSendTheirFrames)
{
    // Ids go out in upper-case hexadecimal with an even number of digits: 10 is 0A, 171 is AB, and
    // 256 needs three digits, so it is padded to 0100.
    const struct
    {
        std::function<void(TLapZ&)> command;
        QByteArray sent;
    } cases[] = {
        {[](TLapZ& l) { l.StartRace(); }, "#S$"},    {[](TLapZ& l) { l.StopRace(); }, "#F$"},
        {[](TLapZ& l) { l.RequestId(); }, "#G$"},    {[](TLapZ& l) { l.WriteId(1); }, "#I01$"},
        {[](TLapZ& l) { l.WriteId(10); }, "#I0A$"},  {[](TLapZ& l) { l.WriteId(171); }, "#IAB$"},
        {[](TLapZ& l) { l.WriteId(255); }, "#IFF$"}, {[](TLapZ& l) { l.WriteId(256); }, "#I0100$"},
    };
    for (const auto& c : cases) {
        LinkFixture f;
        f.lapz->Open();
        c.command(*f.lapz);
        EXPECT_EQ(f.transport.Written, c.sent);

        LinkFixture closed;
        c.command(*closed.lapz);
        EXPECT_TRUE(closed.transport.Written.isEmpty()) << c.sent.constData();
        EXPECT_TRUE(closed.notifier.Affiches().empty());
    }
}

TEST(LapZLink, StartRaceDiscardsUnreadBytesButKeepsTheBuffer)
{
    LinkFixture f;
    f.lapz->Open();
    QStringList events;
    QObject::connect(f.lapz.get(), &TLapZ::Passage,
                     [&](int id, int time) { events << u"P %1 %2"_s.arg(id).arg(time); });
    QObject::connect(f.lapz.get(), &TLapZ::IdLu, [&](int id) { events << u"read %1"_s.arg(id); });

    // The frame is cut in two around StartRace. The buffered half joined to the later one gives
    // #P0A0003E8$: id 0x0A = 10 and time 0x0003E8 = 1000.
    f.transport.Deliver("#P0A00");
    // These bytes stay unread in the transport. If StartRace did not discard them, they would land
    // in the middle of the frame and spoil it.
    f.transport.Hold("#J$");
    f.lapz->StartRace();
    f.transport.Deliver("03E8$");
    EXPECT_EQ(events, QStringList{u"P 10 1000"_s});
    EXPECT_EQ(f.transport.Written, "#S$");
}

TEST(LapZLink, OpenEmptiesTheBuffer)
{
    LinkFixture f;
    f.lapz->Open();
    f.transport.Deliver("#P0A00");
    // Without the emptying, half a frame from before the close would be joined to the first bytes
    // of the new session.
    f.lapz->Close();
    f.lapz->Open();
    EXPECT_TRUE(f.lapz->Buffer().isEmpty());
}

TEST(LapZLink, StartRaceFailureShowsComPortError)
{
    // One round fails the purge and the other the write. Both give the same message and leave the
    // link open.
    for (const bool purgeFails : {true, false}) {
        LinkFixture f;
        f.lapz->Open();
        f.transport.PurgeFails = purgeFails;
        f.transport.WriteFails = !purgeFails;
        f.lapz->StartRace();
        EXPECT_EQ(f.notifier.Textes(), QStringList{u"Com Port Error"_s});
        EXPECT_TRUE(f.lapz->IsOpen());

        // The other commands fail silently.
        f.transport.WriteFails = true;
        f.lapz->StopRace();
        f.lapz->RequestId();
        f.lapz->WriteId(5);
        EXPECT_EQ(f.notifier.Affiches().size(), 1u);
    }
}

TEST(LapZLink, UnpluggedReceiverClosesTheLinkWithOneMessage)
{
    LinkFixture f;
    f.lapz->Open();
    int passages = 0;
    QObject::connect(f.lapz.get(), &TLapZ::Passage, [&](int, int) { ++passages; });

    f.transport.Unplug(u"Input/output error"_s);
    // A second loss report finds the link already closed and adds no message.
    f.transport.Unplug(u"Input/output error"_s);
    EXPECT_FALSE(f.lapz->IsOpen());
    ASSERT_EQ(f.notifier.Affiches().size(), 1u);
    EXPECT_EQ(f.notifier.Affiches()[0].genre, TFakeNotifier::TAffiche::Genre::Message);
    EXPECT_TRUE(f.notifier.Textes()[0].contains(u"COM1"_s));

    f.lapz->StartRace();
    EXPECT_TRUE(f.transport.Written.isEmpty());
    EXPECT_EQ(f.notifier.Affiches().size(), 1u);

    // The same link object reopens, so the handler connected before the loss still receives
    // passages.
    f.lapz->Open();
    EXPECT_TRUE(f.lapz->IsOpen());
    f.transport.Deliver("#P0A0003E8$");
    EXPECT_EQ(passages, 1);
}

// Each step of the link's life, and the state and last error it leaves.
TEST(LapZLink, StateFollowsTheLinkAndEveryFailureSaysWhy)
{
    LinkFixture f;
    const TLogMark log;
    EXPECT_EQ(f.lapz->State(), TDeviceState::Closed);
    EXPECT_TRUE(f.lapz->LastError().isEmpty());

    const QString notOpen = u"LapZ : départ impossible, le port COM1 n'est pas ouvert"_s;
    const QString startRefused = u"LapZ : commande de départ #S$ refusée par le port COM1"_s;
    const QString stopRefused = u"LapZ : commande #F$ refusée par le port COM1"_s;
    const QString lost = u"LapZ : récepteur déconnecté (COM1) : Input/output error"_s;
    // The steps build on each other. LastError keeps the latest failure through later successes,
    // so the first open still expects the text of the failed start, while State follows each step.
    const struct
    {
        const char* step;
        std::function<void()> action;
        TDeviceState state;
        QString lastError;
    } steps[] = {
        {"start on a closed link", [&] { f.lapz->StartRace(); }, TDeviceState::Failed, notOpen},
        {"open", [&] { f.lapz->Open(); }, TDeviceState::Ready, notOpen},
        {"start", [&] { f.lapz->StartRace(); }, TDeviceState::Running, notOpen},
        {"stop", [&] { f.lapz->StopRace(); }, TDeviceState::Ready, notOpen},
        {"start refused",
         [&] {
             // The fault stays on through the next step, so the stop is refused too. The link
             // remains open meanwhile, which is why the later start works without another Open.
             f.transport.WriteFails = true;
             f.lapz->StartRace();
         },
         TDeviceState::Failed, startRefused},
        {"stop refused", [&] { f.lapz->StopRace(); }, TDeviceState::Failed, stopRefused},
        {"start again",
         [&] {
             f.transport.WriteFails = false;
             f.lapz->StartRace();
         },
         TDeviceState::Running, stopRefused},
        {"receiver unplugged", [&] { f.transport.Unplug(u"Input/output error"_s); },
         TDeviceState::Failed, lost},
        {"stop on the lost link", [&] { f.lapz->StopRace(); }, TDeviceState::Failed, lost},
        {"open again", [&] { f.lapz->Open(); }, TDeviceState::Ready, lost},
        {"close", [&] { f.lapz->Close(); }, TDeviceState::Closed, lost},
    };
    for (const auto& s : steps) {
        s.action();
        EXPECT_EQ(f.lapz->State(), s.state) << s.step;
        EXPECT_EQ(f.lapz->LastError(), s.lastError) << s.step;
    }
    // One line for each new failure, in order: stopping the lost link adds none.
    EXPECT_EQ(log.Since(), (QStringList{notOpen, startRefused, stopRefused, lost}));
}

TEST(LapZLink, DestroyClosesThePort)
{
    LinkFixture f;
    f.lapz->Open();
    // The transport outlives the link, so its callback must be cleared. Left set, incoming data
    // would call into a destroyed object.
    f.lapz.reset();
    EXPECT_FALSE(f.transport.IsOpen());
    EXPECT_FALSE(f.transport.OnDataArrived);
}

} // namespace
