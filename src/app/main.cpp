#include "windows/Main.h"
#include "devices/FLapzTest.h"
#include "devices/UGiroZ.h"
#include "devices/UHidApi.h"
#include "devices/ULapZ.h"
#include "devices/UQtSerialTransport.h"
#include "devices/UVideoCap.h"
#include "devices/U_Wiimote.h"
#include "devices/U_Wiimote_constantes.h"
#include "heat/FManche.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatLinks.h"
#include "heat/UJournalFichier.h"
#include "heat/USound.h"
#include "model/UFichier.h"
#include "model/UPilote.h"
#include "practice/FOutilsPratique.h"
#include "practice/UWordOut.h"
#include "reports/FClassement.h"
#include "reports/FSortie.h"
#include "shell/FAbout.h"
#include "shell/FSplashScreen.h"
#include "support/FNotifier.h"
#include "support/Log_.h"
#include "support/Reg_.h"
#include "support/Shortcut_.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "track/FPiste.h"
#include "track/MainBuilder.h"
#include "windows/FBankPilote.h"
#include "windows/FDockPanel.h"
#include "windows/FFichiers.h"
#include "windows/FLstPilotes.h"
#include "windows/FOptions.h"
#include "windows/FPilote.h"
#include "windows/FSerie.h"
#include "windows/UDocument.h"
#include "windows/UFrequences.h"
#include "windows/UPhotoKesto.h"
#include "windows/URecuperation.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <functional>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Korv"_s);
    QApplication::setApplicationVersion(QStringLiteral(KORV_VERSION));
    Log(); // a new log for this run; the file stays only when something is logged
    TMessageBoxNotifier notifier;
    try {
        ChargeBankPilotes();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }

    {
        const TSystemClock splashClock;
        TFrmSplashScreen splash(splashClock);
        splash.exec();
    }

    TRegKey reg(u"Software\\Korv\\"_s, CreateSystemRegBackend());
    TQtSerialTransport transport;
    TLapZ lapZ(transport, notifier);
    QThread::msleep(50); // the two receivers are not created at the same instant
    TGiroZ giroZ(Chemin().DossierProgramme(), PresentSerialPorts());
    Lang().SetDossier(Join(Chemin().DossierProgramme(), u"Language\\"_s));

    int result = 0;
    // A verified installer the user chose to start: it starts once the program has ended.
    std::unique_ptr<TVerifiedInstaller> installer;
    {
        TQtFileDialogs dialogs;
        TQtSortieTables sortieTables;
        TQtTrackDialogs trackDialogs;
        // The heat outlives the document and the windows that point at it.
        TSystemClock clock;
        TQtSoundOut soundOut;
        TSoundFilePlayer sound(soundOut, DossierSons());
        TLapZHeatLink lapZLink(lapZ);
        TGiroZHeatLink giroZLink(giroZ);
        // The Wiimote is taken only when a heat starts with the "Wiimote" setting on.
        THidApiDevice hid(Wiimote::OutputReportLength);
        TWiimote wiimote(hid);
        wiimote.OnWarning = [&notifier](const QString& texte) { notifier.Message(texte); };
        TWiimoteHeatLink wiimoteLink(wiimote);
        THeatEngine heat(clock, sound, notifier, {&lapZLink, &giroZLink, &wiimoteLink});
        // Every passage of a heat goes to its journal, from which a crash is recovered.
        TFichierJournal journal(DossierJournaux(), notifier);
        heat.SetJournal(&journal);
        giroZ.OnPassage = [&heat](int lane) { heat.OnGiroZPassage(lane); };
        TVideoCap webcam;
        // One frequency list and one photo catalogue for every window that shows them.
        TListeFrequences frequences(Chemin().DossierProgramme());
        TLstPhotoKesto photos(Chemin().DossierProgramme());
        for (const std::function<void()>& charge :
             {std::function<void()>([&] { frequences.Charge(); }),
              std::function<void()>([&] { photos.Charge(); })}) {
            try {
                charge();
            } catch (const EFichier& erreur) {
                notifier.Erreur(QString::fromUtf8(erreur.what()));
            }
        }
        TQtWordOut words; // the lap times spoken by the webcam lap record
        TDocument document(notifier);
        document.SetHeat(&heat);
        TFMain window(document, reg, notifier, dialogs, &lapZ, &giroZ);
        auto* manche = new TFrmManche(document, heat, notifier, sortieTables, &webcam);
        window.Dock().AjoutePage(TNoeud::Manche, manche);
        auto* classement = new TFrmClassement(document, notifier, sortieTables);
        window.Dock().AjoutePage(TNoeud::Classement, classement);
        QObject::connect(classement, &TFrmClassement::FinaleGeneree, &window,
                         &TFMain::SelectionneCategorie);
        auto* lstPilotes = new TFrmLstPilotes(document, notifier, sortieTables);
        window.Dock().AjoutePage(TNoeud::Pilotes, lstPilotes);
        QObject::connect(lstPilotes, &TFrmLstPilotes::OuvrePilote, &window,
                         &TFMain::SelectionnePilote);
        QObject::connect(lstPilotes, &TFrmLstPilotes::AjoutPiloteDemande, &window,
                         [&window] { window.Action(TActionId::AjoutPilote).trigger(); });
        auto* serie = new TFrmSerie(document, notifier, sortieTables);
        window.Dock().AjoutePage(TNoeud::Serie, serie);
        QObject::connect(serie, &TFrmSerie::NouvelleMancheDemandee, &window,
                         [&window] { window.Action(TActionId::AjoutManche).trigger(); });
        window.SetOutil(TFMain::TOutil::BankPilote, [&window, &notifier] {
            TFrmBankPilote bank(BankPilotes(), notifier, &window);
            bank.exec();
        });
        window.Dock().AjoutePage(TNoeud::Piste,
                                 new TFrmPiste(document, notifier, trackDialogs,
                                               Join(Chemin().DossierProgramme(), u"tracks\\"_s)));
        auto* editeur = new TFrmPilote(document, frequences, photos, notifier, sound, &lapZ);
        window.Dock().AjoutePage(TNoeud::Pilote, editeur);
        editeur->Termine = [&window] { window.Dock().Vide(); };
        BranchePratique(window, {clock, sound, words, DossierSons(), &lapZLink, &webcam});
        window.SetOutil(TFMain::TOutil::About, [&window, &notifier, &installer] {
            const TUpdateConfig config{Settings().UpdateServer, Settings().SigningKey, QString()};
            TFrmAbout about(&window, notifier, config,
                            [&window, &installer](std::unique_ptr<TVerifiedInstaller> verified) {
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
        // Creating the options establishes the settings; destroying them stores them.
        TOptionsServices services;
        services.LapZ = &lapZ;
        services.GiroZ = &giroZ;
        services.Wiimote = &wiimote;
        services.Frequences = &frequences;
        services.NativeLanguageName = QLocale::system().nativeLanguageName();
        services.PremiersRaccourcis = &CreateProgramShortcuts;
        services.Raccourcis = &CreateMissingProgramShortcuts;
        services.Webcams = [&webcam] { return webcam.DeviceList(); };
        TFrmOptions options(document, reg, notifier, std::move(services), &window);
        window.SetOutil(TFMain::TOutil::Options, [&options, editeur] {
            options.exec();
            // The frequency memo of the options is the editor's list of available frequencies.
            editeur->RemplitFrequencesDispo();
        });
        manche->OnTestLapZ = [&](TCategorie& categorie, TManche& round) {
            TFrmLapzTest test(lapZ, clock, sound, round, categorie.Pilotes, &window);
            test.exec();
        };
        window.resize(1024, 700);
        window.show();
        // A heat the last run left unfinished comes first; otherwise "korv FILE.run": the
        // race a file manager or the menu entry asked for.
        const QStringList arguments = QApplication::arguments();
        if (TManche* recuperee = TRecuperation(document, notifier, DossierJournaux()).Propose()) {
            window.setWindowTitle(u"Korv - "_s +
                                  QFileInfo(document.Course().NomFichier()).fileName());
            window.SelectionneManche(recuperee);
        } else if (arguments.size() > 1) {
            window.Fichiers().OuvrirFichier(arguments.at(1));
        }
        result = QApplication::exec();
        giroZ.OnPassage = nullptr;
        heat.SetJournal(nullptr);
        wiimote.OnWarning = nullptr;
    }
    try {
        EnregistreBankPilotes();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }
    if (installer && !installer->Start())
        notifier.Erreur(Lang().Texte(12019, u"L'installateur n'a pas pu être lancé."_s));
    Log().Finish();
    return result;
}
