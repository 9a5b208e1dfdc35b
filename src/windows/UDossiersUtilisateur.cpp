/*
 * Brings a user's files over from the program folder into the data folder, then checks that the
 * data and state folders take writes. The candidates are first gathered as pairs of source path
 * and relative target, which leaves the data folder untouched until the whole list is known. The
 * copy then walks that list, and a mark written last makes later starts skip the work.
 * PrepareDossiersUtilisateur runs these steps in order and reports the folders that refuse a file.
 */
#include "windows/UDossiersUtilisateur.h"

#include "model/UFrequences.h"
#include "support/Ansi_.h"
#include "support/Fichier_.h"
#include "support/Log_.h"
#include "support/ULang.h"
#include "windows/UPhotoKesto.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A file of the older copy and its place under the user's data folder.
using TACopier = std::pair<QString, QString>;

// QFileInfo::isFile follows a symbolic link to its target, so the link itself has to be ruled out
// separately.
bool FichierOrdinaire(const QString& chemin)
{
    const QFileInfo info(chemin);
    return info.isFile() && !info.isSymLink();
}

void AjouteFichier(std::vector<TACopier>& liste, const QString& source, const QString& relatif)
{
    if (FichierOrdinaire(source))
        liste.emplace_back(source, relatif);
}

void AjouteDossier(std::vector<TACopier>& liste, const QString& programme, const QString& nom)
{
    // The folder is looked up whatever the case of its name, but the targets below use the
    // spelling in nom: a file "a.txt" found in "events" goes to "Events/a.txt".
    const QString dossier = FindPathIgnoringCase(Join(programme, nom));
    if (dossier.isEmpty() || !QFileInfo(dossier).isDir() || QFileInfo(dossier).isSymLink())
        return;
    const QDir racine(dossier);
    // Without the FollowSymlinks flag the walk does not enter linked folders, so it cannot leave
    // this tree or loop.
    QDirIterator fichiers(dossier, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        const QString source = fichiers.next();
        liste.emplace_back(source, Join(nom, racine.relativeFilePath(source)));
    }
}

// The personal photos: their list and the pictures it names.
void AjoutePhotosPerso(std::vector<TACopier>& liste, const QString& programme)
{
    const TLstPhotoKesto ancien(programme);
    const QString fichierListe = ancien.FichierListe(true);
    if (!FichierOrdinaire(fichierListe))
        return;
    liste.emplace_back(fichierListe, u"kesto/listeperso.txt"_s);
    QFile listeFile(fichierListe);
    if (!listeFile.open(QIODevice::ReadOnly))
        return;
    // A line that gives no photo, or one that is not personal, is passed over. A picture named
    // twice is listed twice; the copy skips the second because its target then exists.
    for (const QString& ligne : FromAnsi(listeFile.readAll()).split(u'\n')) {
        const std::optional<TPhotoKesto> photo = LitLignePhoto(ligne.trimmed());
        if (photo && photo->Perso())
            AjouteFichier(liste, ancien.FichierImage(photo->Id),
                          u"kesto/"_s + NomImagePhoto(photo->Id));
    }
}

// Files that are absent drop out here, so an empty list is a normal result: the copy then does
// nothing but still leaves its mark.
std::vector<TACopier> FichiersAnciens(const QString& programme)
{
    std::vector<TACopier> liste;
    for (const QString& nom : {u"bank-pilotes.dat"_s, u"bank-pilotes.bak"_s})
        AjouteFichier(liste, Join(programme, nom), nom);
    const TListeFrequences frequences(programme);
    AjouteFichier(liste, frequences.Fichier(), u"List_Frequences.txt"_s);
    AjouteFichier(liste, frequences.FichierBackup(), u"List_Frequences.bak"_s);
    AjouteDossier(liste, programme, u"Events"_s);
    AjouteDossier(liste, programme, u"tracks"_s);
    AjoutePhotosPerso(liste, programme);
    return liste;
}

// Compares the paths as text once made absolute and cleaned: "/a/b/../c/" and "/a/c" are the same
// folder. Links are not resolved.
bool MemeDossier(const QString& a, const QString& b)
{
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool Ecrivable(const QString& dossier)
{
    if (!QDir().mkpath(dossier))
        return false;
    // Creating a real file is the test, as it also meets a full disk or a read-only mount, which
    // permission bits do not show. QTemporaryFile picks a free name and removes the file when it
    // goes out of scope.
    QTemporaryFile essai(Join(dossier, u".korv-XXXXXX"_s));
    return essai.open();
}

} // namespace

QString MarqueAncienneInstallation(const TDossiers& dossiers)
{
    return Join(dossiers.Donnees, u"ancienne-installation.txt"_s);
}

QStringList CopieAncienneInstallation(const TDossiers& dossiers)
{
    const QString marque = MarqueAncienneInstallation(dossiers);
    // The data folder is created last in this test, so only when a copy is really due.
    if (MemeDossier(dossiers.Programme, dossiers.Donnees) || QFileInfo::exists(marque) ||
        !QDir().mkpath(dossiers.Donnees))
        return {};
    QStringList copies;
    bool echec = false;
    for (const auto& [source, relatif] : FichiersAnciens(dossiers.Programme)) {
        const QString cible = Join(dossiers.Donnees, relatif);
        // A target already there counts neither as copied nor as failed. After a start that failed
        // midway, the next one thus resumes with the missing files, and its list names only those
        // it copied itself.
        if (QFileInfo::exists(cible))
            continue;
        // QFile::copy does not create folders, so the target's parent must exist first.
        if (QDir().mkpath(QFileInfo(cible).absolutePath()) && QFile::copy(source, cible))
            copies.append(relatif);
        else
            echec = true;
    }
    if (echec)
        return copies;
    // QSaveFile replaces the target only when committed, so an interrupted write leaves no half
    // mark. Without a mark the next start goes through the list again and skips what is in place.
    QSaveFile fichierMarque(marque);
    if (fichierMarque.open(QIODevice::WriteOnly)) {
        fichierMarque.write((dossiers.Programme + u'\n' + copies.join(u'\n')).toUtf8() + '\n');
        ValideSauvegarde(fichierMarque);
    }
    return copies;
}

QStringList DossiersNonEcrits(const TDossiers& dossiers)
{
    QStringList refuses;
    for (const QString& dossier : {dossiers.Donnees, dossiers.Etat})
        if (!Ecrivable(dossier))
            refuses.append(dossier);
    return refuses;
}

void PrepareDossiersUtilisateur(const TDossiers& dossiers, TNotifier& notifier)
{
    const QStringList copies = CopieAncienneInstallation(dossiers);
    // Both paths go into one arg call, which fills the two places in a single pass: a "%3" inside
    // the first path stays as it is.
    if (!copies.isEmpty())
        Log().Add(u"%1 fichiers copiés de %2 vers %3"_s.arg(copies.size())
                      .arg(dossiers.Programme, dossiers.Donnees));
    // mkpath also succeeds on a folder that exists, so what was just copied there is left alone.
    for (const QString& nom : {u"Events"_s, u"tracks"_s})
        QDir().mkpath(Join(dossiers.Donnees, nom));
    for (const QString& dossier : DossiersNonEcrits(dossiers))
        notifier.Erreur(Lang()
                            .Texte(14100, u"Korv ne peut pas écrire dans le dossier %1 : rien ne "
                                          u"pourra y être enregistré. Vérifiez les droits de ce "
                                          u"dossier et la place libre sur le disque."_s)
                            .arg(dossier));
}
