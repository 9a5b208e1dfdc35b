#include "windows/FFichiers.h"

#include "document/UDocument.h"
#include "model/UCourse.h"
#include "support/FRegForms.h"
#include "support/Notifier_.h"
#include "support/UChemin.h"
#include "support/ULang.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

QString FiltreCourses()
{
    return u"Fichiers Korv (*.run)"_s;
}

} // namespace

QString TQtFileDialogs::Ouvrir(QWidget* parent, const QString& dossier)
{
    return QFileDialog::getOpenFileName(parent, QString(), Join(dossier, u"*.run"_s),
                                        FiltreCourses());
}

QString TQtFileDialogs::Enregistrer(QWidget* parent, const QString& dossier)
{
    return QFileDialog::getSaveFileName(parent, QString(), Join(dossier, u"*.run"_s),
                                        FiltreCourses());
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

bool TFileCommands::AskSaveChanges()
{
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
    return false;
}

void TFileCommands::NouvelleCourse()
{
    if (AskSaveChanges())
        document_.NouvelleCourse();
}

void TFileCommands::Charger()
{
    const QString path = dialogs_.Ouvrir(&fenetre_, dossier_);
    if (path.isEmpty())
        return;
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
    const QString path = dialogs_.Enregistrer(&fenetre_, dossier_);
    if (path.isEmpty())
        return false;
    dossier_ = QFileInfo(path).absolutePath();
    if (!document_.Enregistrer(path))
        return false;
    AjouteFichierRecent(document_.Course().NomFichier());
    return true;
}

// The path is a copy: the one given may belong to the race that the opening replaces, or to the
// recent-file entry that it rebuilds.
void TFileCommands::Ouvrir(QString path)
{
    if (!AskSaveChanges() || !document_.Charger(path))
        return;
    fenetre_.setWindowTitle(u"Korv - "_s + QFileInfo(path).fileName());
    AjouteFichierRecent(path);
}

void TFileCommands::OuvrirFichier(QString path)
{
    if (QFileInfo::exists(path))
        Ouvrir(path);
    else if (!OuvrirCopie(path))
        notifier_.Erreur(Lang().Texte(1026, u"Le fichier %1 n'existe plus."_s).arg(path));
}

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
    if (!AskSaveChanges() || !document_.ChargerCopie(copie, path))
        return true;
    const QString run = document_.Course().NomFichier();
    fenetre_.setWindowTitle(u"Korv - "_s + QFileInfo(run).fileName());
    AjouteFichierRecent(run);
    return true;
}

void TFileCommands::AjouteFichierRecent(const QString& path)
{
    AddLastFile(reg_, path, menuFichier_, [this](const QString& recent) { OuvrirFichier(recent); });
}

void TFileCommands::ConstruitFichiersRecents()
{
    BuildLastFilesMenu(reg_, menuFichier_, [this](const QString& path) { OuvrirFichier(path); });
}

QList<QAction*> TFileCommands::FichiersRecents() const
{
    QList<QAction*> recents;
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
