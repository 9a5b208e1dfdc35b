#include "windows/Main.h"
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
#include "reports/FClassement.h"
#include "reports/FSortie.h"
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
#include "windows/FDockPanel.h"
#include "windows/FFichiers.h"
#include "windows/UDocument.h"
#include "windows/URecuperation.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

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

    TRegKey reg(u"Software\\Korv\\"_s, CreateSystemRegBackend());
    TQtSerialTransport transport;
    TLapZ lapZ(transport, notifier);
    QThread::msleep(50); // the two receivers are not created at the same instant
    TGiroZ giroZ(Chemin().DossierProgramme(), PresentSerialPorts());
    Lang().SetDossier(Join(Chemin().DossierProgramme(), u"Language\\"_s));
    LoadSettings(reg, QLocale::system().nativeLanguageName(), &CreateProgramShortcuts);

    int result = 0;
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
        TDocument document(notifier);
        document.SetHeat(&heat);
        TFMain window(document, reg, notifier, dialogs, &lapZ, &giroZ);
        window.Dock().AjoutePage(TNoeud::Manche,
                                 new TFrmManche(document, heat, notifier, sortieTables, &webcam));
        auto* classement = new TFrmClassement(document, notifier, sortieTables);
        window.Dock().AjoutePage(TNoeud::Classement, classement);
        QObject::connect(classement, &TFrmClassement::FinaleGeneree, &window,
                         &TFMain::SelectionneCategorie);
        window.Dock().AjoutePage(TNoeud::Piste,
                                 new TFrmPiste(document, notifier, trackDialogs,
                                               Join(Chemin().DossierProgramme(), u"tracks\\"_s)));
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
    SaveSettings(reg);
    try {
        EnregistreBankPilotes();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }
    Log().Finish();
    return result;
}
