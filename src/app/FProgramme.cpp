#include "app/FProgramme.h"

#include "app/FOutilsPratique.h"
#include "devices/FLapzTest.h"
#include "devices/UDeviceHub.h"
#include "devices/UGiroZ.h"
#include "devices/UGiroZSource.h"
#include "devices/UHeatSlots.h"
#include "devices/UHidApi.h"
#include "devices/ULapZ.h"
#include "devices/ULapZSimulation.h"
#include "devices/ULapZSource.h"
#include "devices/USound.h"
#include "devices/USystemSerialTransport.h"
#include "devices/UVideoCap.h"
#include "devices/UWiimoteSource.h"
#include "devices/U_Wiimote.h"
#include "devices/U_Wiimote_constantes.h"
#include "document/UDocument.h"
#include "heat/FManche.h"
#include "heat/UEnchainement.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "heat/URecuperation.h"
#include "live/ULiveDiffusion.h"
#include "live/ULiveJson.h"
#include "live/ULiveReseau.h"
#include "live/ULiveServeur.h"
#include "model/UFichier.h"
#include "model/UFrequences.h"
#include "model/UPilote.h"
#include "screen/FDoubleEcran.h"
#include "screen/UDoubleEcran.h"
#include "shell/FAbout.h"
#include "shell/UArretSysteme.h"
#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/Reg_.h"
#include "support/Shortcut_.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "support/UNotifierCourse.h"
#include "support/USettings.h"
#include "track/FPiste.h"
#include "track/UPisteCategorie.h"
#include "widgets/FCachePhotos.h"
#include "widgets/FDockPanel.h"
#include "windows/FBankPilote.h"
#include "windows/FClassement.h"
#include "windows/FFichiers.h"
#include "windows/FLstPilotes.h"
#include "windows/FOptions.h"
#include "windows/FPilote.h"
#include "windows/FSaison.h"
#include "windows/FSerie.h"
#include "windows/Main.h"
#include "windows/UPhotoKesto.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The two receivers are not created at the same instant.
struct TPauseEntreRecepteurs
{
    TPauseEntreRecepteurs() { QThread::msleep(50); }
};

// The language folder is known before any window asks for a caption.
struct TDossierLangue
{
    TDossierLangue() { Lang().SetDossier(Join(Chemin().DossierFournis(), u"Language\\"_s)); }
};

QString DossierPistes()
{
    return Join(Chemin().DossierDonnees(), u"tracks\\"_s);
}

void ChargeOuSignale(TNotifier& notifier, const std::function<void()>& charge)
{
    try {
        charge();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }
}

} // namespace

// Declared in the order things are built; the heat outlives the document and the windows that
// point at it.
struct TProgramme::TParts
{
    TParts(const TProgrammeSeams& seams, const TUpdateAnchor& anchor);
    ~TParts();
    void BrancheFenetres();
    TOptionsServices ServicesOptions();
    void BrancheLive();
    // The server follows the setting; a configuration that cannot listen is told once.
    void AppliqueLive();
    // The first LapZ transponder of each car of the round the session holds.
    std::vector<int> TranspondeursTenus() const;
    TUpdateConfig UpdateConfig() const { return {anchor.Server, anchor.SigningKey, QString()}; }

    TProgrammeSeams seams;
    // What core tells the user; during a heat, notices that hold nothing back.
    TNotifierCourse notifierCourse{seams.Notifier};
    TUpdateAnchor anchor;
    TRegKey reg{u"Software\\Korv\\"_s, CreateSystemRegBackend()};
    TSystemClock clock;
    // The LapZ link speaks to a serial port, or to the simulated receiver, which laps the cars
    // of the heat held by the session.
    TSystemSerialTransport transport;
    TTransportSimule simulation{clock, [this] { return TranspondeursTenus(); }};
    TTransportAvecSimulation ligneLapZ{transport, simulation};
    TLapZ lapZ;
    TPauseEntreRecepteurs pause;
    TGiroZ giroZ;
    TDossierLangue langue;
    TSoundFilePlayer sound;
    // Every window hears the receivers through their sources.
    TLapZSource lapZSource;
    TGiroZSource giroZSource;
    // The Wiimote is taken only when a heat starts with the "Wiimote" setting on.
    THidApiDevice hid{Wiimote::OutputReportLength};
    TWiimote wiimote;
    TWiimoteSource wiimoteSource;
    // The only one that opens and closes the links above.
    TDeviceHub hub{notifierCourse};
    // Every passage of a heat goes to its journal, from which a crash is recovered.
    TFichierJournal journal;
    TVideoCap webcam;
    // One frequency list and one photo catalogue for every window that shows them.
    TListeFrequences frequences;
    TLstPhotoKesto photos;
    TCachePhotos cachePhotos{[this](std::int32_t id) { return photos.PhotoPicture(id); }};
    TDocument document;
    THeatSession session;
    // Heats that follow one another, when the setting is on.
    TEnchainement enchainement;
    TFMain window;
    TFrmManche* manche = nullptr;
    TFrmClassement* classement = nullptr;
    TFrmLstPilotes* lstPilotes = nullptr;
    TFrmSerie* serie = nullptr;
    TFrmPilote* editeur = nullptr;
    TQtDialoguesSaison dialoguesSaison;
    TFrmSaison* saison = nullptr;
    std::unique_ptr<TVerifiedInstaller> installer;
    // Creating the options establishes the settings; destroying them stores them.
    std::unique_ptr<TFrmOptions> options;
    // The results for the phones of the hall; stopped before anything it reads goes.
    TLiveDiffusion liveDiffusion{document, session};
    TLiveServeur liveServeur{liveDiffusion, Join(Chemin().DossierFournis(), u"language\\"_s)};
    QLabel* statusLive = nullptr;
    // Shutdown, a terminal's Ctrl+C, a logout: closed as the window's close, without a question,
    // so that the heat, the settings and the locks are left in order.
    TArretSysteme arret;
    std::optional<TLiveConfig> liveEssaye; // what the server last tried to listen on
    QString liveEtat;                      // the page's address, or why there is none
};

TProgramme::TParts::TParts(const TProgrammeSeams& seams, const TUpdateAnchor& anchor)
    : seams(seams)
    , anchor(anchor)
    , lapZ(ligneLapZ, notifierCourse)
    , giroZ(Chemin().DossierProgramme(), PresentSerialPorts())
    , sound(seams.SoundOut, DossierSons())
    , lapZSource(lapZ)
    , giroZSource(giroZ)
    , wiimote(hid)
    , wiimoteSource(wiimote)
    , journal(DossierJournaux(), notifierCourse)
    , frequences(Chemin().DossierFournis(), Chemin().DossierDonnees())
    , photos(Chemin().DossierFournis(), Chemin().DossierDonnees())
    , document(notifierCourse)
    , session(document, clock, sound, notifierCourse)
    , enchainement(session, document, clock)
    , window(document, reg, seams.Notifier, seams.Dialogs)
{
    QObject::connect(&hub, &TDeviceHub::EtatChange, &window, &TFMain::MontreAppareil);
    hub.SetLapZ(&lapZ);
    hub.SetGiroZ(&giroZ);
    hub.SetWiimote(&wiimote);
    hub.SetWebcam(&webcam);
    QObject::connect(&wiimote, &TWiimote::Avertissement,
                     [this](const QString& texte) { notifierCourse.Message(texte); });
    notifierCourse.SetEnCourse([this] { return document.HeatRunning(); });
    QObject::connect(&notifierCourse, &TNotifierCourse::Avis, &window, &TFMain::MontreAvis);
    session.SetJournal(&journal);
    session.SetHub(&hub);
    const auto fermeSansQuestion = [this] {
        if (window.isVisible())
            window.FermeSansQuestion();
    };
    QObject::connect(&arret, &TArretSysteme::Demande, &window, [fermeSansQuestion](int signal) {
        Log().Add(u"Ending on signal %1"_s.arg(signal));
        fermeSansQuestion();
        QCoreApplication::quit();
    });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(application, &QGuiApplication::commitDataRequest, &window,
                         fermeSansQuestion);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &window,
                     fermeSansQuestion);
    session.AjouteSource(lapZSource);
    session.AjouteSource(giroZSource);
    session.AjouteSource(wiimoteSource);
    session.SetMesurePiste([dossier = DossierPistes()](const TCategorie& categorie) {
        return LongueurPisteCategorie(categorie, dossier);
    });
    window.SetSession(&session);
    window.SetEnchainement(&enchainement);
    liveDiffusion.SetEnchainement(&enchainement);
    ChargeOuSignale(seams.Notifier, [this] { frequences.Charge(); });
    ChargeOuSignale(seams.Notifier, [this] { photos.Charge(); });
    BrancheFenetres();
    BrancheLive();
    options =
        std::make_unique<TFrmOptions>(document, reg, seams.Notifier, ServicesOptions(), &window);
    window.SetOutil(TFMain::TOutil::Options, [this] {
        options->exec();
        // The frequency memo of the options is the editor's list of available frequencies.
        editeur->RemplitFrequencesDispo();
    });
}

TProgramme::TParts::~TParts()
{
    options.reset();
    session.SetJournal(nullptr);
}

void TProgramme::TParts::BrancheFenetres()
{
    TNotifier& notifier = seams.Notifier;
    manche = new TFrmManche(document, session, notifierCourse, seams.SortieTables, &webcam);
    QObject::connect(&notifierCourse, &TNotifierCourse::Avis, manche, &TFrmManche::MontreAvis);
    manche->SetPhotos(&cachePhotos);
    window.FrmDoubleEcran().SetPhotos(&cachePhotos);
    manche->SetEnchainement(&enchainement);
    window.Dock().AjoutePage(TNoeud::Manche, manche);
    classement = new TFrmClassement(document, notifier, seams.SortieTables);
    window.Dock().AjoutePage(TNoeud::Classement, classement);
    QObject::connect(classement, &TFrmClassement::FinaleGeneree, &window, &TFMain::MontreFinale);
    lstPilotes = new TFrmLstPilotes(document, notifier, seams.SortieTables);
    window.Dock().AjoutePage(TNoeud::Pilotes, lstPilotes);
    QObject::connect(lstPilotes, &TFrmLstPilotes::OuvrePilote, &window, &TFMain::SelectionnePilote);
    QObject::connect(lstPilotes, &TFrmLstPilotes::AjoutPiloteDemande, &window,
                     [this] { window.Action(TActionId::AjoutPilote).trigger(); });
    serie = new TFrmSerie(document, notifier, seams.SortieTables);
    window.Dock().AjoutePage(TNoeud::Serie, serie);
    QObject::connect(serie, &TFrmSerie::NouvelleMancheDemandee, &window,
                     [this] { window.Action(TActionId::AjoutManche).trigger(); });
    window.SetOutil(TFMain::TOutil::BankPilote, [this] {
        TFrmBankPilote bank(BankPilotes(), seams.Notifier, &window);
        bank.exec();
    });
    window.Dock().AjoutePage(
        TNoeud::Piste, new TFrmPiste(document, notifier, seams.TrackDialogs, DossierPistes()));
    editeur = new TFrmPilote(document, frequences, photos, notifier, sound, &lapZSource);
    window.Dock().AjoutePage(TNoeud::Pilote, editeur);
    editeur->Termine = [this] { window.Dock().Vide(); };
    BranchePratique(window, {clock, sound, seams.Words, DossierSons(), &lapZSource, &webcam});
    // During a heat its errors are notices that hold nothing back.
    saison = new TFrmSaison(notifierCourse, seams.SortieTables, dialoguesSaison,
                            &window.DoubleEcran(), &window);
    QObject::connect(&document, &TDocument::HeatRunningChange, saison,
                     &TFrmSaison::SetMancheEnCours);
    window.SetOutil(TFMain::TOutil::Saison, [this] {
        saison->show();
        saison->raise();
        saison->activateWindow();
    });
    window.SetOutil(TFMain::TOutil::Demo, [this] {
        if (!window.Fichiers().OuvrirDemo())
            return;
        // Without a receiver of its own, the newcomer runs the demonstration's heats on the
        // simulated one; a club's receiver is never replaced.
        if (Settings().LapZ || Settings().GiroZ || Settings().Wiimote)
            return;
        const TSettings avant = Settings();
        Settings().LapZ = true;
        Settings().LapZDevice = DeviceSimulation();
        hub.Applique(avant, Settings());
        SettingsEvents().Notify();
        window.MontreAvis(
            Lang().Texte(14807, u"Les manches de la démonstration sont comptées par le récepteur "
                                u"« Simulation » (Options, LapZ)."_s));
    });
    window.SetOutil(TFMain::TOutil::About, [this] {
        TFrmAbout about(&window, seams.Notifier, UpdateConfig(),
                        [this](std::unique_ptr<TVerifiedInstaller> verified) {
                            // The main window's close asks to save a modified race first.
                            if (!window.close())
                                return false;
                            installer = std::move(verified);
                            return true;
                        });
        about.exec();
        if (installer)
            QApplication::quit();
    });
    manche->OnTestLapZ = [this](TCategorie& categorie, TManche& round) {
        TFrmLapzTest test(lapZSource, clock, sound, round, categorie.Pilotes, &window);
        test.exec();
    };
}

std::vector<int> TProgramme::TParts::TranspondeursTenus() const
{
    if (session.Manche() == nullptr || session.Categorie() == nullptr)
        return {};
    return FirstLapZIds(SlotPilots(*session.Manche(), session.Categorie()->Pilotes));
}

void TProgramme::TParts::BrancheLive()
{
    liveDiffusion.SetEnService(false);
    QObject::connect(&liveDiffusion, &TLiveDiffusion::EtatChange, &liveServeur,
                     &TLiveServeur::Diffuse);
    QObject::connect(saison, &TFrmSaison::SaisonChangee, &liveDiffusion,
                     [this] { liveDiffusion.SetSaison(JsonSeason(saison->Saison())); });
    statusLive = new QLabel(&window);
    statusLive->setObjectName(u"StatusLive"_s);
    window.statusBar()->addPermanentWidget(statusLive);
    statusLive->hide();
    QObject::connect(&SettingsEvents(), &TSettingsEvents::Changed, statusLive,
                     [this] { AppliqueLive(); });
}

void TProgramme::TParts::AppliqueLive()
{
    const TLiveParam& param = Settings().Live;
    const std::optional<QHostAddress> adresse = AdresseEcoute(param);
    // Port 0 listens where the system chooses.
    const bool portValide = param.Port >= 0 && param.Port <= 65535;
    if (!param.Actif || !adresse || !portValide) {
        liveServeur.Arrete();
        liveDiffusion.SetEnService(false);
        liveEssaye.reset();
        if (!param.Actif)
            liveEtat.clear();
        else if (!adresse)
            liveEtat =
                Lang().Texte(14043, u"Adresse d'écoute incorrecte : %1"_s).arg(param.Adresse);
        else
            liveEtat = Lang().Texte(14044, u"Port incorrect : %1"_s).arg(param.Port);
    } else if (!liveEssaye || liveEssaye->adresse != *adresse || liveEssaye->port != param.Port) {
        TLiveConfig config;
        config.adresse = *adresse;
        config.port = static_cast<quint16>(param.Port);
        liveEssaye = config;
        if (liveServeur.Demarre(config)) {
            liveDiffusion.SetEnService(true);
            liveServeur.Diffuse(liveDiffusion.Etat());
            liveEtat = Lang()
                           .Texte(14041, u"En direct : %1"_s)
                           .arg(AdressePage(param, liveServeur.Port()));
        } else {
            liveDiffusion.SetEnService(false);
            liveEtat = Lang()
                           .Texte(14040, u"Les résultats en direct ne peuvent pas écouter sur le "
                                         u"port %1 : %2"_s)
                           .arg(param.Port)
                           .arg(liveServeur.Erreur());
            seams.Notifier.Erreur(liveEtat);
        }
    }
    statusLive->setText(liveEtat);
    statusLive->setVisible(!liveEtat.isEmpty());
    window.DoubleEcran().SetCoin(param.QrCode && liveServeur.Actif()
                                     ? QrCode(AdressePage(param, liveServeur.Port()), 6)
                                     : QImage());
}

TOptionsServices TProgramme::TParts::ServicesOptions()
{
    TOptionsServices services;
    services.Hub = &hub;
    services.Wiimote = &wiimote;
    services.Frequences = &frequences;
    services.NativeLanguageName = QLocale::system().nativeLanguageName();
    services.PremiersRaccourcis = &CreateProgramShortcuts;
    services.Raccourcis = &CreateMissingProgramShortcuts;
    services.Webcams = [this] { return webcam.DeviceList(); };
    services.SortieSon = &AudioOutputPresent;
    services.EtatLive = [this] { return liveEtat; };
    return services;
}

TProgramme::TProgramme(const TProgrammeSeams& seams, const TUpdateAnchor& anchor)
    : parts_(std::make_unique<TParts>(seams, anchor))
{
}

TProgramme::~TProgramme() = default;

void TProgramme::Demarre(const QString& fichier)
{
    TFMain& window = parts_->window;
    window.resize(1024, 700);
    window.show();
    // Without a window manager nothing else activates it, and its first activation loads the
    // language.
    window.activateWindow();
    // Before a heat left unfinished is offered: resumed, it counts from the receivers at once.
    parts_->hub.Ouvre(Settings());
    TDocument& document = parts_->document;
    if (TManche* recuperee =
            TRecuperation(document, parts_->session, parts_->seams.Notifier, DossierJournaux())
                .Propose()) {
        window.setWindowTitle(u"Korv - "_s + QFileInfo(document.Course().NomFichier()).fileName());
        window.SelectionneManche(recuperee);
    } else if (!fichier.isEmpty()) {
        window.Fichiers().OuvrirFichier(fichier);
    }
}

void TProgramme::Demande(const QString& fichier)
{
    TFMain& window = parts_->window;
    window.showNormal();
    window.raise();
    window.activateWindow();
    if (fichier.isEmpty())
        return;
    if (parts_->document.HeatRunning()) {
        parts_->notifierCourse.Message(
            Lang()
                .Texte(13703, u"Une manche est en cours : %1 sera à ouvrir après elle."_s)
                .arg(QFileInfo(fichier).fileName()));
        return;
    }
    // Outside the socket's signal: opening may ask to save the race first.
    QTimer::singleShot(0, &window,
                       [&window, fichier] { window.Fichiers().OuvrirFichier(fichier); });
}

TFMain& TProgramme::Window()
{
    return parts_->window;
}

TDocument& TProgramme::Document()
{
    return parts_->document;
}

THeatSession& TProgramme::Session()
{
    return parts_->session;
}

TLapZ& TProgramme::LapZ()
{
    return parts_->lapZ;
}

TFrmManche& TProgramme::Manche()
{
    return *parts_->manche;
}

TFrmClassement& TProgramme::Classement()
{
    return *parts_->classement;
}

TFrmLstPilotes& TProgramme::LstPilotes()
{
    return *parts_->lstPilotes;
}

TFrmSerie& TProgramme::Serie()
{
    return *parts_->serie;
}

TFrmPilote& TProgramme::Editeur()
{
    return *parts_->editeur;
}

TFrmOptions& TProgramme::Options()
{
    return *parts_->options;
}

TFrmSaison& TProgramme::Saison()
{
    return *parts_->saison;
}

TLiveServeur& TProgramme::Live()
{
    return parts_->liveServeur;
}

std::unique_ptr<TVerifiedInstaller> TProgramme::PrendInstallateur()
{
    return std::move(parts_->installer);
}

TUpdateConfig TProgramme::UpdateConfig() const
{
    return parts_->UpdateConfig();
}
