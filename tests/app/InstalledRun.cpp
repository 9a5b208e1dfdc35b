// korv_installed_run: the program as an installed korv builds it, driven the way an organiser
// would for the package check (scripts/check-package).
//
//   korv_installed_run PROGRAM_FOLDER RACE PILOT
//
// The run's folders are those of a korv in PROGRAM_FOLDER ("/usr/bin": the shipped files from
// /usr/share/korv). It prepares the user's folders as korv does, opens RACE offscreen, adds the
// pilot PILOT to its first category, saves the race, opens it again (its pilots join the bank)
// and writes the bank as korv does at its end. Every box the program shows is written to the
// error output; an error box makes the run fail (exit 1).
#include "app/FProgramme.h"
#include "document/UDocument.h"
#include "document/UEditionPilote.h"
#include "fakes/FakeSound.h"
#include "fakes/ProgrammeSeams.h"
#include "fakes/ScriptedFileDialogs.h"
#include "model/UCourse.h"
#include "model/UFichier.h"
#include "model/UFrequences.h"
#include "model/UPilote.h"
#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/UChemin.h"
#include "windows/FFichiers.h"
#include "windows/Main.h"
#include "windows/UDossiersUtilisateur.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

class TNotifierErreurStandard : public TNotifier
{
public:
    void Message(const QString& texte) override { Ecrit("message", texte); }
    void Erreur(const QString& texte) override
    {
        ++erreurs;
        Ecrit("error", texte);
    }
    TReponse Question(const QString& texte, TBoutons) override
    {
        Ecrit("question, answered no", texte);
        return TReponse::Non;
    }
    int erreurs = 0;

private:
    static void Ecrit(const char* genre, const QString& texte)
    {
        std::fprintf(stderr, "korv_installed_run: %s: %s\n", genre, qPrintable(texte));
    }
};

int Echec(const char* raison)
{
    std::fprintf(stderr, "korv_installed_run: %s\n", raison);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Korv"_s);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: korv_installed_run PROGRAM_FOLDER RACE PILOT\n");
        return 2;
    }
    const QString race = arguments[2];
    SetDossierProgramme(arguments[1]);

    TNotifierErreurStandard notifier;
    PrepareDossiersUtilisateur(Chemin().Dossiers(), notifier);
    try {
        ChargeBankPilotes();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }
    {
        TScriptedFileDialogs dialogs;
        TSortieScriptee exports;
        TPasDePiste tracks;
        TFakeSoundOut sound;
        TPasDeMots words;
        TProgramme programme({notifier, dialogs, exports, tracks, sound, words});
        programme.Demarre(race);
        QApplication::processEvents();
        TDocument& document = programme.Document();
        if (document.Course().Categories.Count() == 0)
            return Echec("the race has no category");
        TEditionPilote pilote;
        pilote.Nom = arguments[3];
        pilote.Frequences = {FrequenceInconnue()};
        if (!document.AjoutePilote(*document.Course().Categories.Get(0), pilote))
            return Echec("the pilot was refused");
        if (!programme.Window().Fichiers().Sauver())
            return Echec("the race was not saved");
        programme.Window().Fichiers().OuvrirFichier(race);
        QApplication::processEvents();
    }
    try {
        EnregistreBankPilotes();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }
    Log().Add(u"korv_installed_run: race %1 saved, bank in %2"_s.arg(race, BankPilotesFichier()));
    Log().Finish();
    return notifier.erreurs == 0 ? 0 : 1;
}
