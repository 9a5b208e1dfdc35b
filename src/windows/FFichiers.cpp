/*
 * Moves races between the document and their files, and keeps the window caption and the recent
 * files in step. Ouvrir and OuvrirDemo settle the save question first and then go through Lit,
 * which offers a newer recovery copy before it reads the file itself. A missing file goes to
 * OuvrirCopie instead. Saving starts in Sauver and falls back on SauverSous for a race without a
 * file. dossier_ remembers the last folder chosen and serves the dialogs while the open race has
 * no file.
 */
#include "windows/FFichiers.h"

#include "document/UCourseDemo.h"
#include "document/UDocument.h"
#include "model/UCourse.h"
#include "model/UFichier.h"
#include "support/FRegForms.h"
#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/Reg_.h"
#include "support/UChemin.h"
#include "support/ULang.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Holds the dot as well: the filter needs it, and the save dialog cuts it off.
const QString ExtensionCourse = u".run"_s;

} // namespace

QString FiltreCourses()
{
    return Lang().Texte(1256, u"Fichiers Korv"_s) + u" (*"_s + ExtensionCourse + u')';
}

QString NomPropose(const QString& fichierCourse, const QDate& jour)
{
    // Only the last suffix is dropped: "club.final.run" proposes "club.final".
    if (!fichierCourse.isEmpty())
        return QFileInfo(fichierCourse).completeBaseName();
    return Lang().Texte(1259, u"Course %1"_s).arg(jour.toString(u"yyyy-MM-dd"_s));
}

bool NomDeCourseValide(const QString& path)
{
    const QString nom = QFileInfo(path).fileName();
    // The folder is left out of the test. The base name is checked apart from the suffix, so
    // ".run" and "  .run" are refused although the whole file name is not empty.
    return !QFileInfo(nom).completeBaseName().trimmed().isEmpty() && !nom.contains(u'*') &&
           !nom.contains(u'?');
}

QString CheminCanonique(const QString& path)
{
    const QFileInfo fichier(path);
    const QString canonique = fichier.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, as on a first save. The absolute
    // path, cleaned of "." and "..", then stands in, with its links unresolved.
    return canonique.isEmpty() ? QDir::cleanPath(fichier.absoluteFilePath()) : canonique;
}

QString TQtFileDialogs::Ouvrir(QWidget* parent, const QString& dossier)
{
    QFileDialog dialog(parent, Lang().Texte(1002, u"Charger une course"_s), dossier,
                       FiltreCourses());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TQtFileDialogs::Enregistrer(QWidget* parent, const QString& dossier, const QString& nom)
{
    QFileDialog dialog(parent, Lang().Texte(1005, u"Enregistrer Sous..."_s), dossier,
                       FiltreCourses());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is given without its dot: ".run" becomes "run".
    dialog.setDefaultSuffix(ExtensionCourse.mid(1));
    dialog.selectFile(nom);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TFileCommands::TFileCommands(TDocument& document, TNotifier& notifier, TFileDialogs& dialogs,
                             TRegKey& reg, QMenu& menuFichier, QWidget& fenetre)
    : document_(document)
    , notifier_(notifier)
    , dialogs_(dialogs)
    , reg_(reg)
    , menuFichier_(menuFichier)
    , fenetre_(fenetre)
    , dossier_(Join(Chemin().DossierDonnees(), u"Events"_s))
{
}

QString TFileCommands::Dossier() const
{
    const QString& fichier = document_.Course().NomFichier();
    return fichier.isEmpty() ? dossier_ : QFileInfo(fichier).absolutePath();
}

bool TFileCommands::AskSaveChanges()
{
    // This must come before Modifie() is read: storing a pending edit can turn an unmodified race
    // into a modified one. The callback may be left unset.
    if (AvantQuestion)
        AvantQuestion();
    if (!document_.Modifie())
        return true;
    switch (notifier_.Question(Lang().Texte(1022, u"Voulez-vous enregistrer ?"_s),
                               TBoutons::OuiNonAnnuler)) {
    case TReponse::Oui:
        // A save that is cancelled or fails stops the pending command: nothing is thrown away.
        return Sauver();
    case TReponse::Non:
        return true;
    case TReponse::Annuler:
        return false;
    }
    // An answer outside the three cases counts as a cancel, so the pending command stops.
    return false;
}

QString TFileCommands::CopieSecours(const QString& nomFichier)
{
    // Without a file name there is no folder or base name to build on, so untitled races share one
    // fixed copy.
    if (nomFichier.isEmpty())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(u"untitled.recovered.run"_s);
    return WithExtension(nomFichier, u".recovered.run"_s);
}

bool TFileCommands::OffreCopieSecours(const QString& path)
{
    const QFileInfo copie(CopieSecours(path));
    // The copy must be strictly newer: one with the same time as the race file is not offered.
    if (!copie.exists() || copie.lastModified() <= QFileInfo(path).lastModified())
        return false;
    // The three values go into one arg call, so a "%2" inside a file name is not taken for a place
    // to fill.
    const QString question =
        Lang()
            .Texte(14820, u"Korv a été fermé par le système alors que la course %1 avait des "
                          u"changements non enregistrés : ils sont dans la copie %2 du %3. "
                          u"Ouvrir cette copie à sa place ?"_s)
            .arg(QFileInfo(path).fileName(), copie.fileName(),
                 copie.lastModified().toString(u"dd/MM/yyyy HH:mm:ss"_s));
    // ChargerCopie gets the copy to read and also the path of the race it stands for. After a "No"
    // or a failed load the result is false, and Lit goes on to the race file itself.
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui ||
        !document_.ChargerCopie(copie.filePath(), path))
        return false;
    fenetre_.setWindowTitle(u"Korv - "_s + QFileInfo(path).fileName());
    AjouteFichierRecent(path);
    return true;
}

QString TFileCommands::SauveCopieSecours()
{
    // An unmodified race needs no copy, and an earlier one is left as it is.
    if (!document_.Modifie())
        return QString();
    const QString copie = CopieSecours(document_.Course().NomFichier());
    try {
        // The folder may not exist yet, above all the data folder used for an untitled race.
        QDir().mkpath(QFileInfo(copie).absolutePath());
        SaveReplacing(copie, document_.Course().ToBytes());
    } catch (const EFichier& erreur) {
        // The failure goes to the log and not to a dialog, as nobody may be there to answer while
        // the program is ending.
        Log().Add(QString::fromUtf8(erreur.what()));
        return QString();
    }
    Log().Add(u"Unsaved changes written to %1"_s.arg(copie));
    return copie;
}

void TFileCommands::NouvelleCourse()
{
    if (AskSaveChanges())
        document_.NouvelleCourse();
}

void TFileCommands::Charger()
{
    const QString path = dialogs_.Ouvrir(&fenetre_, Dossier());
    if (path.isEmpty())
        return;
    // Remembered before the race is read, so the choice of folder survives a refused or failed
    // opening.
    dossier_ = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(path))
        Ouvrir(path);
    else
        OuvrirCopie(path);
}

bool TFileCommands::Sauver()
{
    if (document_.Course().NomFichier().isEmpty())
        return SauverSous();
    return document_.Enregistrer(document_.Course().NomFichier());
}

bool TFileCommands::SauverSous()
{
    const QString path = dialogs_.Enregistrer(
        &fenetre_, Dossier(), NomPropose(document_.Course().NomFichier(), QDate::currentDate()));
    if (path.isEmpty())
        return false;
    // Tested before dossier_ changes: a refused name leaves the dialogs' folder as it was.
    if (!NomDeCourseValide(path)) {
        notifier_.Erreur(Lang()
                             .Texte(1258, u"« %1 » n'est pas un nom de fichier : il ne peut être "
                                          u"vide ni contenir * ou ?."_s)
                             .arg(QFileInfo(path).fileName()));
        return false;
    }
    dossier_ = QFileInfo(path).absolutePath();
    // The document saves under the canonical path, so a file reached through a link or a relative
    // path is written under its resolved name.
    if (!document_.Enregistrer(CheminCanonique(path)))
        return false;
    AjouteFichierRecent(document_.Course().NomFichier());
    return true;
}

// The path is a copy: the one given may belong to the race that the opening replaces, or to the
// recent-file entry that it rebuilds.
void TFileCommands::Ouvrir(QString path)
{
    // A path given relative to the folder the program started in stays right wherever the
    // program goes on.
    path = CheminCanonique(path);
    if (AskSaveChanges())
        Lit(path);
}

// The save question must be settled before this call, because both ways of loading can replace the
// open race. The caption and the recent files change only after a successful load.
bool TFileCommands::Lit(const QString& path)
{
    if (OffreCopieSecours(path))
        return true;
    if (!document_.Charger(path))
        return false;
    fenetre_.setWindowTitle(u"Korv - "_s + QFileInfo(path).fileName());
    AjouteFichierRecent(path);
    return true;
}

bool TFileCommands::OuvrirDemo()
{
    // Asked before the demonstration file is written, so that a cancel leaves no new file in the
    // folder.
    if (!AskSaveChanges())
        return false;
    try {
        // EcritCourseDemo returns the path of the file it wrote; an EFichier thrown on the way is
        // shown to the user.
        return Lit(EcritCourseDemo(Join(Chemin().DossierDonnees(), u"Events"_s)));
    } catch (const EFichier& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
        return false;
    }
}

void TFileCommands::OuvrirFichier(QString path)
{
    // The order matters. An existing file is opened; a missing one is first tried for a copy, and
    // only without one does the user hear that it is gone. An entry of the recent list can then be
    // removed, while another path, such as one given at start, just gets the error.
    if (QFileInfo::exists(path))
        Ouvrir(path);
    else if (OuvrirCopie(path))
        return;
    else if (reg_.ReadLastFiles().contains(path))
        ProposeRetrait(path);
    else
        notifier_.Erreur(Lang().Texte(1026, u"Le fichier %1 n'existe plus."_s).arg(path));
}

void TFileCommands::ProposeRetrait(const QString& path)
{
    const QString question =
        Lang()
            .Texte(1257,
                   u"Le fichier %1 n'existe plus. L'enlever de la liste des fichiers récents ?"_s)
            .arg(path);
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui)
        return;
    // The list is changed first because the menu is rebuilt from it. path stays valid during the
    // rebuild, as OuvrirFichier holds its own copy of the string.
    reg_.RemoveLastFile(path);
    ConstruitFichiersRecents();
}

// True means that a copy was found and the user was asked, not that it was opened. A "No", a
// cancelled save or a failed load also give true, which keeps OuvrirFichier from adding a second
// message about the missing file.
bool TFileCommands::OuvrirCopie(const QString& path)
{
    const QString copie = TCourse::CopieRecuperable(path);
    if (copie.isEmpty())
        return false;
    const QString question =
        Lang()
            .Texte(1255, u"Le fichier %1 est absent : son dernier enregistrement a été "
                         u"interrompu. La copie %2 du %3 peut être ouverte à sa place. "
                         u"L'ouvrir ?"_s)
            .arg(WithExtension(path, u".run"_s), QFileInfo(copie).fileName(),
                 QFileInfo(copie).lastModified().toString(u"dd/MM/yyyy HH:mm:ss"_s));
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui)
        return true;
    // The save question waits until the user has accepted the copy: declining it leaves the open
    // race untouched, with nothing to answer.
    if (!AskSaveChanges() || !document_.ChargerCopie(copie, path))
        return true;
    // The name is read back from the document once the copy is loaded, so the caption and the
    // recent files agree with what the next save will use.
    const QString run = document_.Course().NomFichier();
    fenetre_.setWindowTitle(u"Korv - "_s + QFileInfo(run).fileName());
    AjouteFichierRecent(run);
    return true;
}

void TFileCommands::AjouteFichierRecent(const QString& path)
{
    // The canonical form gives one file the same entry whichever path led to it. The callback
    // keeps this, so these commands must outlive the menu entries that call it.
    AddLastFile(reg_, CheminCanonique(path), menuFichier_,
                [this](const QString& recent) { OuvrirFichier(recent); });
}

void TFileCommands::ConstruitFichiersRecents()
{
    BuildLastFilesMenu(reg_, menuFichier_, [this](const QString& path) { OuvrirFichier(path); });
}

QList<QAction*> TFileCommands::FichiersRecents() const
{
    QList<QAction*> recents;
    // Entries count between the two named markers, which are left out themselves: start, A, B, end
    // gives A and B. Without the start marker the list is empty.
    bool dedans = false;
    for (QAction* action : menuFichier_.actions()) {
        if (action->objectName() == u"MnuDebutLastFiles"_s)
            dedans = true;
        else if (action->objectName() == u"MnuFinLastFiles"_s)
            break;
        else if (dedans)
            recents << action;
    }
    return recents;
}

void TFileCommands::EnregistreFichiersRecents()
{
    SaveLastFilesFromMenu(reg_, menuFichier_);
}
