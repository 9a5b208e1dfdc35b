/*
 * Runs the live results end to end: a simulated receiver sends lap passages to the real main
 * window, and a headless browser reads what the server publishes about them. Open writes a race
 * file, starts the simulator, opens the windows and the device, and then starts the server on a
 * free port. The test clicks the start button, waits for the last passage of its script and
 * compares the window's running order with the table rows in the browser's DOM. The window, the
 * session and the broadcaster share one document, so a difference between the two orders comes
 * from the path to the page.
 */
#include "devices/UDeviceHub.h"
#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/UQtSerialTransport.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/ProgrammeSeams.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "heat/FManche.h"
#include "heat/UHeatSession.h"
#include "heat/UHeatTables.h"
#include "live/ULiveDiffusion.h"
#include "live/ULiveServeur.h"
#include "model/UCourse.h"
#include "support/Reg_.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "support/USettings.h"
#include "widgets/FDockPanel.h"
#include "windows/FFichiers.h"
#include "windows/FRaceTree.h"
#include "windows/Main.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Milliseconds allowed for the simulator and for the passages, the last of which is scripted at
// 990; the browser has a longer limit of its own.
constexpr int TimeoutMs = 20000;

// Debian's chromium, headless, in a profile of its own that is thrown away; the event loop of
// this process keeps turning while it runs, since the server it reads lives here.
QByteArray Chromium(const QStringList& options, const QString& url)
{
    // A missing browser fails the test instead of skipping it. The function returns a value, so it
    // cannot use the ASSERT macros, which return nothing.
    const QString programme = QStandardPaths::findExecutable(u"chromium"_s);
    if (programme.isEmpty()) {
        ADD_FAILURE() << "chromium is missing: scripts/bootstrap installs it";
        return {};
    }
    // Declared before the process so that it is destroyed after it: the browser has ended by the
    // time its profile directory is removed.
    QTemporaryDir profil;
    QStringList arguments{u"--headless"_s,
                          u"--disable-gpu"_s,
                          u"--disable-background-networking"_s,
                          u"--disable-component-update"_s,
                          u"--disable-sync"_s,
                          u"--no-first-run"_s,
                          u"--user-data-dir="_s + profil.path()};
#ifndef Q_OS_WIN
    // Chromium refuses to start as root with its sandbox on, which is the usual case in a
    // container.
    if (geteuid() == 0)
        arguments << u"--no-sandbox"_s;
#endif
    QProcess navigateur;
    navigateur.start(programme, arguments + options + QStringList{url});
    // A blocking waitForFinished here would stop the server from answering and the browser from
    // finishing. If the program fails to start, the state is also NotRunning, and the caller gets
    // empty output.
    if (!WaitFor([&] { return navigateur.state() == QProcess::NotRunning; }, 60000)) {
        navigateur.kill();
        navigateur.waitForFinished();
        ADD_FAILURE() << "chromium did not finish";
    }
    return navigateur.readAllStandardOutput();
}

// Four cars on the heat window, their transponders 101 to 104 read by lapz-sim on a
// pseudo-terminal, and the live results served on the loopback.
class LiveBrowser : public testing::Test
{
protected:
    LiveBrowser() { ResetGlobals(); }
    ~LiveBrowser() override
    {
        // The window goes first, while the document, session and settings it works with still
        // exist. The simulator is stopped next, and the globals are reset last.
        main.reset();
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(TimeoutMs);
        }
        ResetGlobals();
    }

    // Each line of passages is a time in milliseconds and a transponder, so "420 103" is car 3 at
    // 420 ms. ASSERT leaves only this function, so a caller goes on after a failure in here.
    void Open(const QString& passages)
    {
        {
            // This course lives only long enough to be saved; the window loads its own copy from
            // the file, as it would for a user.
            TCourse course;
            TCategorie* categorie = course.NouvelleCategorie();
            categorie->Libelle = u"Mini-Z"_s;
            TSerie* serie = categorie->NouvelleSerie();
            serie->Libelle = u"Série 1"_s;
            for (int car = 1; car <= 4; ++car) {
                auto pilote = std::make_unique<TPilote>();
                // The markup in the name is deliberate: the test later checks that the page shows
                // it as characters and not as italics.
                pilote->NomPilote = u"Pilote <i>%1</i>"_s.arg(car);
                pilote->LapZIds = {QString::number(100 + car)};
                // The id is read before the driver is moved into the category, since the pointer
                // is null after the move.
                serie->AjoutePilote(pilote->Id, 0);
                categorie->Pilotes.Add(std::move(pilote));
            }
            serie->NouvelleManche()->Duree = 5;
            course.SaveToFile(dossier.filePath(u"course.run"_s));
        }
        QFile script(dossier.filePath(u"lapz.txt"_s));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(passages.toUtf8());
        // Closing flushes the script to disk before the simulator is started on it.
        script.close();
        sim.setProgram(QString::fromUtf8(LAPZ_SIM));
        sim.setArguments(
            {u"--link"_s, dossier.filePath(u"lapz"_s), u"--script"_s, script.fileName()});
        // Error output goes to the test's own console, which leaves standard output free for the
        // device name read below.
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(TimeoutMs) && sim.waitForReadyRead(TimeoutMs));
        Settings().LapZ = true;
        // The first line the simulator prints is the device to open; trimming takes off its line
        // end.
        Settings().LapZDevice = QString::fromLocal8Bit(sim.readLine().trimmed());
        // With a minimum of zero, laps as short as the 280 ms of this script still count.
        Settings().SetTempsMiniParTour(0);

        main = std::make_unique<TFMain>(document, reg, notifier, dialogs);
        hub.SetLapZ(&lapZ);
        main->SetSession(&session);
        fenetre = new TFrmManche(document, session, notifier, exports);
        main->Dock().AjoutePage(TNoeud::Manche, fenetre);
        main->resize(1024, 700);
        main->show();
        main->Fichiers().Ouvrir(dossier.filePath(u"course.run"_s));
        main->Tree().expandAll();
        main->Tree().setCurrentItem(
            main->Tree().ItemManche(document.Course().Categories[0]->Series[0]->Manches[0]));
        // The device is opened after its settings are filled in and the heat is selected in the
        // tree.
        hub.Ouvre(Settings());
        ASSERT_TRUE(lapZ.IsOpen());

        QObject::connect(&diffusion, &TLiveDiffusion::EtatChange, &serveur, &TLiveServeur::Diffuse);
        TLiveConfig config;
        config.adresse = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free one, so parallel runs do not collide; Url reads the
        // real number back.
        config.port = 0;
        ASSERT_TRUE(serveur.Demarre(config));
        // Changes signalled before the connection above did not reach the server, so the current
        // state is handed over once by hand.
        serveur.Diffuse(diffusion.Etat());
    }

    QString Url(const QString& chemin) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(serveur.Port()).arg(chemin);
    }

    // Members are built in this order and destroyed in reverse, so each object stands after the
    // ones it holds a reference to: transport before lapZ, document before session, session before
    // diffusion.
    QTemporaryDir dossier;
    QProcess sim;
    TFakeNotifier notifier;
    TFakeSoundPlayer sound;
    TScriptedFileDialogs dialogs;
    TSortieScriptee exports;
    TSystemClock clock;
    TQtSerialTransport transport;
    TLapZ lapZ{transport, notifier};
    TLapZSource source{lapZ};
    TDocument document{notifier};
    THeatSession session{document, clock, sound, notifier};
    TRegKey reg{u"Software\\Korv\\"_s, std::make_unique<TRecordingRegBackend>()};
    TLiveDiffusion diffusion{document, session};
    TLiveServeur serveur{diffusion, Join(Chemin().DossierProgramme(), u"Language\\"_s)};
    TDeviceHub hub{notifier};
    std::unique_ptr<TFMain> main;
    TFrmManche* fenetre = nullptr;
};

// The car numbers of the page's running order, as the browser built it.
QStringList OrdreDeLaPage(const QByteArray& dom)
{
    QStringList ordre;
    // Matches only rows where data-car follows the tag name directly. A page without such rows
    // gives an empty list, which then differs from the window's order.
    static const QRegularExpression ligne(uR"re(<tr data-car="(\d+)")re"_s);
    for (const QRegularExpressionMatch& trouve : ligne.globalMatch(QString::fromUtf8(dom)))
        ordre << trouve.captured(1);
    return ordre;
}

TEST_F(LiveBrowser, PageShowsTheHeatWindowsOrder)
{
    session.AjouteSource(source);
    Open(u"100 103\n180 101\n260 104\n420 103\n470 101\n700 103\n730 104\n990 103\n"_s);
    QTest::mouseClick(&fenetre->BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(session.Running());
    // Index 2 is car 3. Its fourth passage, at 990, is the last line of the script, so the order
    // no longer changes while the browser loads the page.
    ASSERT_TRUE(WaitFor([&] { return session.Engine().Manche()->Tours[2] == 4; }, TimeoutMs));
    const QString ordreFenetre = fenetre->LblOrdre().text();
    // Car 3 has four laps. Cars 1 and 4 have two each, but car 1 got its second at 470 and car 4
    // at 730; car 2 never passed. The label ends with a space, hence the one added to the joined
    // list below.
    ASSERT_EQ(ordreFenetre, u"3 1 4 2 "_s);

    // The virtual time budget lets the page's script fetch the state and build its rows before the
    // DOM is printed.
    const QByteArray page =
        Chromium({u"--virtual-time-budget=5000"_s, u"--dump-dom"_s}, Url(u"/"_s));
    EXPECT_EQ(OrdreDeLaPage(page).join(u' ') + u' ', ordreFenetre);
    EXPECT_TRUE(page.contains("Pilote &lt;i&gt;3&lt;/i&gt;")) << "names shown as text";
    // Lap times read as the heat window writes them, "00:00:280" and not a shortened form.
    const QString meilleur = ResultsGrid(session.View()).Cell(6, 3);
    // Checked first because an empty cell would make the search below look for "<td></td>", which
    // proves nothing. The value is car 3's lap from 420 to 700.
    ASSERT_TRUE(meilleur.startsWith(u"00:00:"_s)) << meilleur.toStdString();
    EXPECT_TRUE(page.contains((u"<td>"_s + meilleur + u"</td>"_s).toUtf8()))
        << "car 3's best lap " << meilleur.toStdString();
    EXPECT_FALSE(page.contains("<i>3</i>"));
    const QByteArray overlay =
        Chromium({u"--virtual-time-budget=5000"_s, u"--dump-dom"_s}, Url(u"/overlay"_s));
    EXPECT_EQ(OrdreDeLaPage(overlay).join(u' ') + u' ', ordreFenetre);
    EXPECT_FALSE(overlay.contains("Dernier tour")) << "the overlay has the order only";

    // A phone-sized picture of the page is drawn.
    const QString photo = dossier.filePath(u"phone.png"_s);
    // The output is ignored because the picture goes to a file. If none was written, the image is
    // null and its size check fails.
    Chromium({u"--virtual-time-budget=5000"_s, u"--hide-scrollbars"_s, u"--window-size=390,844"_s,
              u"--screenshot="_s + photo},
             Url(u"/"_s));
    const QImage image(photo);
    EXPECT_EQ(image.size(), QSize(390, 844));
    QTest::mouseClick(&fenetre->BtArrivee(), Qt::LeftButton);
}

} // namespace
