// The program as korv builds it, on the settings store of a user who ran an older build.
#include "TestMain.h"
#include "app/FProgramme.h"
#include "document/UDocument.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/GridText.h"
#include "fakes/ProgrammeSeams.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/SimulateurLapZ.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "heat/FManche.h"
#include "heat/UHeatSession.h"
#include "heat/UJournal.h"
#include "heat/UJournalFichier.h"
#include "live/ULiveServeur.h"
#include "model/UCourse.h"
#include "model/UPilote.h"
#include "screen/UDoubleEcran.h"
#include "shell/UUpdateCheck.h"
#include "support/RegFile_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "track/UTrack.h"
#include "widgets/FDockPanel.h"
#include "windows/FAccueil.h"
#include "windows/FGuide.h"
#include "windows/FOptions.h"
#include "windows/FPilote.h"
#include "windows/Main.h"
#include "windows/UGuide.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString UpdateKey = u"Software\\Korv\\Options\\Update"_s;

class ProgrammeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        QFile::remove(DefaultRegFileName());
    }

    // The store an older build left: it named a server and a key of its own.
    static void WriteOldStore()
    {
        const QJsonObject update{{u"Serveur"_s, u"https://elsewhere.example"_s},
                                 {u"CleSignature"_s, Stranger().SigningKey}};
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DefaultRegFileName()).absolutePath()));
        QFile file(DefaultRegFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{UpdateKey, update}}).toJson());
    }
    static TUpdateAnchor Stranger()
    {
        return {u"https://elsewhere.example"_s, u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="_s};
    }
    static QJsonObject StoredUpdateKey()
    {
        QFile file(DefaultRegFileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())[UpdateKey].toObject();
    }
    // A category of the race, Zoé in its one series, with one round of five minutes to run.
    static TCategorie& CategorieDeZoe(TCourse& course, const QString& libelle)
    {
        TCategorie* categorie = course.NouvelleCategorie();
        categorie->Libelle = libelle;
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Zoé"_s;
        TSerie* serie = categorie->NouvelleSerie();
        serie->AjoutePilote(pilote->Id, 0);
        categorie->Pilotes.Add(std::move(pilote));
        serie->NouvelleManche()->Duree = 5;
        return *categorie;
    }
    // A race of that one category.
    static void EcritSoireeDUnPilote(const QString& fichier)
    {
        TCourse course;
        CategorieDeZoe(course, u"Mini-Z"_s);
        course.SaveToFile(fichier);
    }

    TProgrammeSeams Seams() { return {notifier, dialogs, exports, tracks, sound, words}; }

    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    TSortieScriptee exports;
    TPasDePiste tracks;
    TFakeSoundOut sound;
    TPasDeMots words;
};

TEST_F(ProgrammeTest, TheUpdateCheckTrustsTheAnchorOfTheBuildNeverTheSettings)
{
    const struct
    {
        const char* name;
        std::optional<TUpdateAnchor> injected;
        TUpdateAnchor expected;
    } cases[] = {
        {"built in", std::nullopt, BuiltInUpdateAnchor()},
        {"a test's own",
         TUpdateAnchor{u"https://127.0.0.1:8443"_s,
                       u"qSfeSRAEhawm/k/FZKDmUf/uKEJBsyyC6wU65ZEcl34="_s},
         {u"https://127.0.0.1:8443"_s, u"qSfeSRAEhawm/k/FZKDmUf/uKEJBsyyC6wU65ZEcl34="_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldStore();
        ResetGlobals();
        auto programme = c.injected ? std::make_unique<TProgramme>(Seams(), *c.injected)
                                    : std::make_unique<TProgramme>(Seams());
        const TUpdateConfig config = programme->UpdateConfig();
        EXPECT_EQ(config.server, c.expected.Server);
        EXPECT_EQ(config.signingKey, c.expected.SigningKey);
        EXPECT_NE(config.server, Stranger().Server);
        EXPECT_NE(config.signingKey, Stranger().SigningKey);
        programme.reset();
        // Ending the program saves the settings, without the two values.
        EXPECT_FALSE(StoredUpdateKey().contains(u"Serveur"_s));
        EXPECT_FALSE(StoredUpdateKey().contains(u"CleSignature"_s));
        EXPECT_TRUE(StoredUpdateKey().contains(u"SiteWeb"_s));
    }
}

// The heat window's speeds come from the track of the category whose round is shown, whatever
// track the race file names last.
TEST_F(ProgrammeTest, SpeedsUseTheTrackOfTheCategoryRaced)
{
    QTemporaryDir dossier;
    const QString trk = dossier.filePath(u"mini-z.trk"_s);
    TTrack piste{QString()};
    piste.SaveToFile(trk);
    ASSERT_GT(piste.TrackLength(), 100);
    {
        TCourse course;
        course.LongueurPiste = 99; // the track saved last, of another category
        for (const auto& [libelle, fichier] :
             {std::pair{u"Mini-Z"_s, trk}, {u"Buggy"_s, QString()}})
            CategorieDeZoe(course, libelle).Piste = fichier;
        course.SaveToFile(dossier.filePath(u"course.run"_s));
    }
    TProgramme programme(Seams());
    programme.Demarre(dossier.filePath(u"course.run"_s));
    TCourse& course = programme.Document().Course();
    ASSERT_EQ(course.Categories.Count(), 2);
    const QTableView& grille = programme.Manche().Grid();
    programme.Window().SelectionneManche(course.Categories[0]->Series[0]->Manches[0]);
    ASSERT_EQ(programme.Window().Dock().PageVisible(), &programme.Manche());
    ASSERT_EQ(ColumnCount(grille), 9);
    EXPECT_EQ(HeadingText(grille, 8), u"Km/h"_s);
    EXPECT_EQ(programme.Session().View().params.LongueurPiste, piste.TrackLength() / 100);
    programme.Window().SelectionneManche(course.Categories[1]->Series[0]->Manches[0]);
    EXPECT_EQ(ColumnCount(grille), 8) << "Buggy has no track: no speed";
}

// The live results follow their setting: the address in the status bar, the QR code on the
// public screen, a port another program holds told once while the program goes on.
TEST_F(ProgrammeTest, TheLiveResultsFollowTheirSetting)
{
    TProgramme programme(Seams());
    QLabel* status = programme.Window().findChild<QLabel*>(u"StatusLive"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(programme.Live().Actif()) << "off by default";
    EXPECT_TRUE(status->isHidden());

    QTcpServer autre;
    ASSERT_TRUE(autre.listen(QHostAddress::LocalHost, 0));
    Settings().Live = {true, autre.serverPort(), u"127.0.0.1"_s, true};
    SettingsEvents().Notify();
    EXPECT_FALSE(programme.Live().Actif());
    ASSERT_EQ(notifier.Textes().size(), 1);
    EXPECT_TRUE(notifier.Textes().front().contains(QString::number(autre.serverPort())));
    SettingsEvents().Notify();
    EXPECT_EQ(notifier.Textes().size(), 1) << "told once";
    EXPECT_TRUE(programme.Window().DoubleEcran().Coin().isNull());

    autre.close();
    Settings().Live.Port = 0; // a port of the system's choice
    SettingsEvents().Notify();
    ASSERT_TRUE(programme.Live().Actif());
    const QString adresse = u"http://127.0.0.1:%1/"_s.arg(programme.Live().Port());
    EXPECT_TRUE(status->text().endsWith(adresse)) << status->text().toStdString();
    EXPECT_FALSE(status->isHidden());
    EXPECT_FALSE(programme.Window().DoubleEcran().Coin().isNull());

    Settings().Live.QrCode = false;
    SettingsEvents().Notify();
    EXPECT_TRUE(programme.Live().Actif());
    EXPECT_TRUE(programme.Window().DoubleEcran().Coin().isNull());

    Settings().Live.Actif = false;
    SettingsEvents().Notify();
    EXPECT_FALSE(programme.Live().Actif());
    EXPECT_TRUE(status->isHidden());
    EXPECT_EQ(notifier.Textes().size(), 1);
}

// A race file double-clicked while Korv runs reaches it from the second copy: while a heat runs
// it is not opened, which the status bar says without a box; after the heat it opens.
TEST_F(ProgrammeTest, FaultFileOfASecondCopyWaitsForTheHeatToEnd)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(u"hiver.run"_s);
    {
        TCourse course;
        course.NouvelleCategorie()->Libelle = u"Touring"_s;
        course.SaveToFile(fichier);
    }
    TProgramme programme(Seams());
    programme.Demarre(QString());
    ASSERT_TRUE(WaitFor([&] { return programme.Window().isActiveWindow(); }));

    programme.Document().SetHeatRunning(true);
    programme.Demande(fichier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(programme.Document().Course().NomFichier().isEmpty());
    EXPECT_TRUE(programme.Window().statusBar()->currentMessage().contains(u"hiver.run"_s));
    EXPECT_TRUE(notifier.Affiches().empty()) << notifier.Textes().join(u'|').toStdString();

    programme.Document().SetHeatRunning(false);
    programme.Demande(fichier);
    ASSERT_TRUE(WaitFor([&] { return programme.Document().Course().NomFichier() == fichier; }));
    EXPECT_EQ(programme.Document().Course().Categories.Count(), 1);
}

// The receiver opens when the program starts, not when its window is first activated (recovery
// boxes or no window manager may take that away); Options → OK opens it again and the pilot
// editor still reads the transponder at the receiver; the status bar follows the link.
TEST_F(ProgrammeTest, HubOpensTheReceiverAtStartAndKeepsIdReadsAfterOptionsOk)
{
    QTemporaryDir dossier;
    TSimulateurLapZ sim(dossier, {u"--held"_s, u"7"_s});
    const QString fichier = dossier.filePath(u"club.run"_s);
    {
        TCourse course;
        TCategorie* categorie = course.NouvelleCategorie();
        categorie->Libelle = u"Mini-Z"_s;
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Zoé"_s;
        categorie->Pilotes.Add(std::move(pilote));
        course.SaveToFile(fichier);
    }
    TProgramme programme(Seams());
    Settings().LapZ = true;
    Settings().LapZDevice = sim.Link();
    programme.Demarre(fichier);
    EXPECT_TRUE(programme.LapZ().IsOpen());
    const QLabel& etatLapZ = programme.Window().PanneauStatus(0);
    EXPECT_EQ(etatLapZ.text(), u"LapZ on"_s);
    const QString perdu = TDeviceHub::TexteEtat(TAppareil::LapZ, {TEtatLien::Lost, {}});

    programme.Options().show();
    QTest::mouseClick(&programme.Options().BtOk(), Qt::LeftButton);
    ASSERT_TRUE(programme.LapZ().IsOpen());
    programme.Window().SelectionnePilote(programme.Document().Course().Categories[0]->Pilotes[0]);
    ASSERT_EQ(programme.Window().Dock().PageVisible(), &programme.Editeur());
    QTest::mouseClick(&programme.Editeur().BtLireId(), Qt::LeftButton);
    const QListWidget& ids = programme.Editeur().ListeLapZIds();
    ASSERT_TRUE(WaitFor([&] { return ids.count() == 1; }));
    EXPECT_EQ(ids.item(0)->text(), u"7"_s);

    sim.Stop();
    ASSERT_TRUE(WaitFor([&] { return etatLapZ.text() == perdu; })) << etatLapZ.text().toStdString();
    EXPECT_FALSE(etatLapZ.toolTip().isEmpty());
    EXPECT_EQ(notifier.Textes().size(), 1) << "the loss, said once";
}

TEST_F(ProgrammeTest, HubShowsAReceiverThatCannotBeOpenedAsFailedNeverOn)
{
    QTemporaryDir dossier;
    TProgramme programme(Seams());
    Settings().LapZ = true;
    Settings().LapZDevice = dossier.filePath(u"absent"_s);
    programme.Demarre(QString());
    QCoreApplication::processEvents();
    const QLabel& etatLapZ = programme.Window().PanneauStatus(0);
    const QString echec = TDeviceHub::TexteEtat(TAppareil::LapZ, {TEtatLien::Failed, {}});
    EXPECT_EQ(etatLapZ.text(), echec);
    EXPECT_TRUE(etatLapZ.toolTip().contains(u"absent"_s)) << etatLapZ.toolTip().toStdString();
    EXPECT_EQ(notifier.Textes().size(), 1);
    // The options and the heat window say the same.
    programme.Options().show();
    const auto* options = programme.Options().findChild<QLabel*>(u"LblEtatLien0"_s);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->text(), echec);
    EXPECT_EQ(options->toolTip(), etatLapZ.toolTip());
    programme.Options().hide();
    EXPECT_EQ(programme.Manche().LblAppareils().text(), echec);
    EXPECT_EQ(programme.Manche().LblAppareils().toolTip(), etatLapZ.toolTip());
}

// While a heat runs, every command of the main window and of the heat window either opens a
// window the marshal can type beside or is disabled, saying why: a key typed after each of them
// counts a lap, and no window the program waits on ever opens.
TEST_F(ProgrammeTest, NothingModalOpensDuringAHeatAndKeysTypedMeanwhileCount)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(u"soir.run"_s);
    EcritSoireeDUnPilote(fichier);
    TProgramme programme(Seams());
    Settings().SetTempsMiniParTour(0);
    Settings().CptARebourds = 0;
    programme.Demarre(fichier);
    TFMain& fenetre = programme.Window();
    TManche* manche = programme.Document().Course().Categories[0]->Series[0]->Manches[0];
    fenetre.SelectionneManche(manche);
    QTest::mouseClick(&programme.Manche().BtDepart(), Qt::LeftButton);
    ASSERT_TRUE(programme.Session().Running());

    for (const TActionId id : {TActionId::Print, TActionId::SauverSous, TActionId::BankPilote,
                               TActionId::About, TActionId::Options, TActionId::ChargerCourse}) {
        EXPECT_FALSE(fenetre.Action(id).isEnabled()) << fenetre.Action(id).text().toStdString();
        EXPECT_EQ(fenetre.Action(id).toolTip(), TexteIndisponiblePendantManche());
    }
    EXPECT_FALSE(programme.Manche().BtPrint().isEnabled());
    EXPECT_EQ(programme.Manche().BtPrint().toolTip(), TexteIndisponiblePendantManche());

    QStringList modales;
    QTimer garde;
    QObject::connect(&garde, &QTimer::timeout, [&modales] {
        if (QWidget* modale = QApplication::activeModalWidget()) {
            modales << QString::fromLatin1(modale->metaObject()->className());
            modale->close();
        }
    });
    garde.start(20);
    int tours = 0;
    const auto tape = [&](const QString& apres) {
        QTest::qWait(5);
        QWidget* active = QApplication::activeWindow() ? QApplication::activeWindow() : &fenetre;
        QTest::keyClick(active->focusWidget() ? active->focusWidget() : active, Qt::Key_1);
        EXPECT_EQ(manche->Tours[0], ++tours) << "after " << apres.toStdString();
    };
    tape(u"the start"_s);
    for (int i = 0; i < static_cast<int>(TActionId::Nombre); ++i) {
        QAction& action = fenetre.Action(static_cast<TActionId>(i));
        if (!action.isEnabled() || static_cast<TActionId>(i) == TActionId::Quitter)
            continue;
        action.trigger();
        tape(action.text());
    }
    for (QPushButton* bouton : programme.Manche().findChildren<QPushButton*>()) {
        // The car buttons count laps of their own.
        bool voiture = false;
        bouton->text().toInt(&voiture);
        // Stop, the red flag and the restart (asked first) stop the counting by design.
        const TFrmManche& fenetreManche = programme.Manche();
        if (voiture || !bouton->isEnabled() || !bouton->isVisible() ||
            bouton == &fenetreManche.BtArrivee() || bouton == &fenetreManche.BtDrapeau() ||
            bouton == &fenetreManche.BtDrapeauVoitures() || bouton == &fenetreManche.BtRecommence())
            continue;
        bouton->click();
        tape(bouton->text());
    }
    EXPECT_TRUE(modales.isEmpty()) << modales.join(u'|').toStdString();
    for (const auto& affiche : notifier.Affiches())
        EXPECT_NE(affiche.genre, TFakeNotifier::TAffiche::Genre::Question)
            << affiche.texte.toStdString();
    EXPECT_EQ(dialogs.enregistrements, 0);
    QTest::mouseClick(&programme.Manche().BtArrivee(), Qt::LeftButton);
    ASSERT_FALSE(programme.Session().Running());
    EXPECT_TRUE(fenetre.Action(TActionId::About).isEnabled());
    EXPECT_NE(fenetre.Action(TActionId::About).toolTip(), TexteIndisponiblePendantManche());
}

#ifndef Q_OS_WIN
QByteArray Octets(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SIGTERM during a heat (a shutdown) closes the program as its window's close would, without a
// question: the heat is stopped and journaled, the race's unsaved change goes to its recovery
// copy (its file stays as it was), and once the program is gone its settings are written and no
// journal lock is left.
TEST_F(ProgrammeTest, FaultSigtermDuringAHeatStopsItAndLeavesEverythingInOrder)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(u"soir.run"_s);
    EcritSoireeDUnPilote(fichier);
    const QByteArray avant = Octets(fichier);
    QString journal;
    {
        TProgramme programme(Seams());
        Settings().SetTempsMiniParTour(0);
        Settings().CptARebourds = 0;
        programme.Demarre(fichier);
        // What earlier tests of this home left was offered (and declined) at the start.
        notifier.Vider();
        programme.Window().show();
        TManche* manche = programme.Document().Course().Categories[0]->Series[0]->Manches[0];
        programme.Window().SelectionneManche(manche);
        const QStringList avantManche = QDir(DossierJournaux()).entryList({u"*.journal"_s});
        QTest::mouseClick(&programme.Manche().BtDepart(), Qt::LeftButton);
        ASSERT_TRUE(programme.Session().Running());
        programme.Session().Bouton(0);
        programme.Document().Course().Categories[0]->Libelle = u"Changée"_s;
        programme.Document().Course().SetModified(true);
        QStringList journaux = QDir(DossierJournaux()).entryList({u"*.journal"_s});
        for (const QString& ancien : avantManche)
            journaux.removeAll(ancien);
        ASSERT_EQ(journaux.size(), 1);
        journal = QDir(DossierJournaux()).filePath(journaux[0]);
        QFile::remove(DefaultRegFileName());

        ASSERT_EQ(std::raise(SIGTERM), 0);
        const QString copieSecours = dossier.filePath(u"soir.recovered.run"_s);
        ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(copieSecours); }));
        EXPECT_FALSE(programme.Session().Running());
        EXPECT_TRUE(notifier.Affiches().empty()) << notifier.Textes().join(u'|').toStdString();
    }
    const TJournal relu = LitJournal(journal);
    EXPECT_TRUE(relu.arrete);
    EXPECT_EQ(relu.passages.size(), 1u);
    EXPECT_EQ(Octets(fichier), avant) << "the race file is not replaced without asking";
    TCourse copie;
    copie.LoadFromFile(dossier.filePath(u"soir.recovered.run"_s));
    ASSERT_EQ(copie.Categories.Count(), 1);
    EXPECT_EQ(copie.Categories[0]->Libelle, u"Changée"_s);
    EXPECT_TRUE(QFileInfo::exists(DefaultRegFileName())) << "the settings are written";
    EXPECT_TRUE(QDir(DossierJournaux()).entryList({u"*.lock"_s}).isEmpty());
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    return RunAllTestsInFreshHome<QApplication>(argc, argv, u"programme"_s);
}

// A newcomer's first start: the welcome page opens the demonstration race, whose heats the
// simulated receiver counts (no receiver was set), and the guide; a new race brings the page
// back with the demonstration among the recent races.
TEST_F(ProgrammeTest, WelcomePageOpensTheDemoOnTheSimulatedReceiverAndTheGuide)
{
    TProgramme programme(Seams());
    // A newcomer has no receiver (the settings of a test before may say otherwise on Windows,
    // where they stay in the registry).
    Settings().LapZ = Settings().GiroZ = Settings().Wiimote = false;
    Settings().LapZDevice.clear();
    programme.Demarre(QString());
    TFMain& fenetre = programme.Window();
    TFrmAccueil& accueil = fenetre.Accueil();
    ASSERT_TRUE(accueil.isVisibleTo(&fenetre.Dock()));
    EXPECT_TRUE(accueil.BtRecents().isEmpty());

    QTest::mouseClick(&accueil.BtDemo(), Qt::LeftButton);
    const TCourse& course = programme.Document().Course();
    ASSERT_EQ(course.Categories.Count(), 2);
    const QString demo = course.NomFichier();
    EXPECT_EQ(QFileInfo(demo).absolutePath(),
              QFileInfo(Join(Chemin().DossierDonnees(), u"Events"_s)).absoluteFilePath());
    EXPECT_FALSE(accueil.isVisibleTo(&fenetre.Dock()));
    EXPECT_TRUE(Settings().LapZ);
    EXPECT_EQ(Settings().LapZDevice, u"simulation"_s);
    EXPECT_TRUE(programme.LapZ().IsOpen());
    EXPECT_EQ(fenetre.PanneauStatus(0).text(), u"LapZ (simulation) on"_s);
    EXPECT_TRUE(programme.Manche().LblAppareils().text().contains(u"simulation"_s));

    fenetre.Action(TActionId::Guide).trigger();
    ASSERT_NE(fenetre.Guide(), nullptr);
    EXPECT_TRUE(fenetre.Guide()->isVisible());
    EXPECT_EQ(fenetre.Guide()->Texte().source().toLocalFile(),
              PageGuide(Chemin().DossierFournis(), Lang().Langue()));
    EXPECT_TRUE(fenetre.Guide()->Texte().toPlainText().contains(u"Korv"_s));

    fenetre.Action(TActionId::NouvelleCourse).trigger();
    EXPECT_TRUE(accueil.isVisibleTo(&fenetre.Dock()));
    ASSERT_FALSE(accueil.BtRecents().isEmpty());
    EXPECT_EQ(accueil.BtRecents().first()->toolTip(), demo);
    QTest::mouseClick(accueil.BtRecents().first(), Qt::LeftButton);
    EXPECT_EQ(programme.Document().Course().NomFichier(), demo);
}
