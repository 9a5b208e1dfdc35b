/*
 * Keeps one track drawing in step with the category being shown, and tells the document when that
 * category's file changes. Montre picks the category, and Affiche decides from the resolved file
 * whether to keep, read or blank the drawing. Quitte and PeutRemplacer put unsaved edits to the
 * user, so Quitte belongs before the next Montre. Only Charge and Enregistre pass a file and a
 * length to the document, once the reading or writing has succeeded.
 */
#include "track/UPisteCategorie.h"

#include "document/UDocument.h"
#include "model/UCategorie.h"
#include "model/UCourse.h"
#include "support/UChemin.h"
#include "support/ULang.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The name part after the last folder separator, Windows or not.
QString NomSeul(const QString& path)
{
    // lastIndexOf gives -1 for an absent separator, so a bare name starts at 0 and comes back
    // whole; "tracks\ovale.trk" starts at 7 and gives "ovale.trk".
    return path.mid(
        static_cast<int>(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1));
}

// A category title made fit for a file name on every system.
QString NomDeFichier(const QString& texte)
{
    QString nom = texte.trimmed();
    // Different titles can end up the same, as "1/8" and "1:8" both give "1_8"; the numbering in
    // NomPistePropre then keeps their files apart.
    for (QChar& c : nom)
        if (u"\\/:*?\"<>|"_s.contains(c) || c.unicode() < 32)
            c = u'_';
    return nom.isEmpty() ? u"Piste"_s : nom;
}

bool MemeFichier(const QString& a, const QString& b)
{
    // Two empty paths would compare equal, yet categories without a track share no file.
    return !a.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

QString ResoutPiste(const QString& piste, const QString& dossierPistes)
{
    if (piste.trimmed().isEmpty())
        return {};
    const QFileInfo telle(piste);
    if (telle.exists())
        return telle.isDir() ? QString() : piste;
    const QString nom = NomSeul(piste);
    if (nom.isEmpty())
        return {};
    // This path may not exist yet: callers test for that, and Affiche keeps it as the name to save
    // under.
    const QString dansDossier = Join(dossierPistes, nom);
    return QFileInfo(dansDossier).isDir() ? QString() : dansDossier;
}

QString DossierPistesUtilisateur()
{
    return Join(Chemin().DossierDonnees(), u"tracks\\"_s);
}

std::int32_t LongueurPisteCategorie(const TCategorie& categorie, const QString& dossierPistes)
{
    const QString fichier = ResoutPiste(categorie.Piste, dossierPistes);
    // LoadFromFile returns quietly for a missing file, and the length of the default track would
    // then pass for the category's.
    if (fichier.isEmpty() || !QFileInfo::exists(fichier))
        return 0;
    try {
        TTrack track{QString()}; // measured only: no grass picture
        track.LoadFromFile(fichier);
        return static_cast<std::int32_t>(track.TrackLength() / 100);
    } catch (const ETrackFileError&) {
        return 0;
    }
}

TAffichagePiste ChoixAffichage(const QString& fichier, bool existe, const QString& fichierAffiche,
                               bool modifie)
{
    if (fichier.isEmpty() || !existe)
        return TAffichagePiste::Vierge;
    // The same file with edits is read again, which is how refusing to save brings the saved
    // drawing back.
    if (fichier == fichierAffiche && !modifie)
        return TAffichagePiste::Garder;
    return TAffichagePiste::Charger;
}

QString NomPistePropre(const QString& dossierPistes, const QString& fichierCourse,
                       const QString& libelle, const std::function<bool(const QString&)>& pris)
{
    // completeBaseName drops the last extension only: race "open.v2.dat" with category "Buggy"
    // gives "open.v2-Buggy.trk".
    const QString course = QFileInfo(NomSeul(fichierCourse)).completeBaseName();
    const QString base =
        (course.isEmpty() ? QString() : NomDeFichier(course) + u'-') + NomDeFichier(libelle);
    QString nom = Join(dossierPistes, base + u".trk"_s);
    // The loop has no upper limit, so pris has to answer false for some number.
    for (int numero = 2; pris(nom); ++numero)
        nom = Join(dossierPistes, base + u'-' + QString::number(numero) + u".trk"_s);
    return nom;
}

TPisteCategorie::TPisteCategorie(TDocument& document, TNotifier& notifier,
                                 const QString& dossierPistes, const QString& grassFile)
    : document_(document)
    , notifier_(notifier)
    , dossierPistes_(dossierPistes)
    , track_(grassFile)
{
}

// Keeps a pointer to the category, so Oublie has to be called before that category is destroyed.
// Edits to the previous track are not asked about here.
void TPisteCategorie::Montre(TCategorie& categorie)
{
    categorie_ = &categorie;
    Affiche();
}

void TPisteCategorie::Affiche()
{
    const QString fichier = ResoutPiste(categorie_->Piste, dossierPistes_);
    switch (ChoixAffichage(fichier, QFileInfo::exists(fichier), track_.FileName(),
                           track_.IsModified())) {
    case TAffichagePiste::Garder:
        return;
    case TAffichagePiste::Vierge:
        // A file that is gone keeps its name: saving puts it back where the category expects it.
        Vierge(fichier);
        return;
    case TAffichagePiste::Charger:
        try {
            track_.LoadFromFile(fichier);
        } catch (const ETrackFileError& erreur) {
            // A failed load leaves the former drawing in place, so a blank one replaces it. It has
            // no file name, and the next save takes its path from NomPropose.
            notifier_.Erreur(QString::fromUtf8(erreur.what()));
            Vierge({});
        }
        return;
    }
}

void TPisteCategorie::Vierge(const QString& fichier)
{
    // Size and width come before Reset, which places the corners from them; the name comes after,
    // because Reset clears it.
    track_.SetSize(TTracer::DefaultSizeX, TTracer::DefaultSizeY);
    track_.SetDefaultWidth(TCurvPoint::DefaultWidth);
    track_.Reset();
    track_.SetFileName(fichier);
}

// Returns true only for Yes, and continuer then tells whether the save worked. With nothing to ask
// it returns false and continuer is true; No also gives true, Cancel gives false.
bool TPisteCategorie::Demande(TBoutons boutons, bool& continuer)
{
    continuer = true;
    if (categorie_ == nullptr || !track_.IsModified())
        return false;
    const TReponse reponse = notifier_.Question(
        Lang()
            .Texte(11011, u"La piste de « %1 » a été modifiée. Voulez-vous l'enregistrer ?"_s)
            .arg(categorie_->Libelle.trimmed()),
        boutons);
    if (reponse == TReponse::Oui)
        continuer = Enregistre();
    else
        continuer = reponse == TReponse::Non;
    return reponse == TReponse::Oui;
}

void TPisteCategorie::Quitte()
{
    bool ecrit = false;
    if (Demande(TBoutons::OuiNon, ecrit) && ecrit)
        return;
    // The track is still modified after No or after a save that failed, so Affiche goes back to
    // the file, or to a blank track without one.
    if (categorie_ != nullptr && track_.IsModified())
        Affiche();
}

bool TPisteCategorie::PeutRemplacer()
{
    bool continuer = true;
    Demande(TBoutons::OuiNonAnnuler, continuer);
    return continuer;
}

// Until the next Montre, Demande then asks nothing, and Charge and Enregistre return false.
void TPisteCategorie::Oublie()
{
    categorie_ = nullptr;
    Vierge({});
}

void TPisteCategorie::Nouvelle(std::int32_t sizeX, std::int32_t sizeY, std::int32_t largeur)
{
    track_.SetSize(sizeX, sizeY);
    track_.SetDefaultWidth(largeur);
    track_.Reset();
    // Reset clears the modified mark, so it is set last. Reset also clears the file name, so the
    // new track is saved under a name from NomPropose and not over the former file.
    track_.MarkModified();
}

bool TPisteCategorie::Charge(const QString& path)
{
    // A missing file has to stop here: LoadFromFile would return without an error, and the old
    // drawing's length would be recorded under this path.
    if (categorie_ == nullptr || !QFileInfo::exists(path))
        return false;
    try {
        track_.LoadFromFile(path);
    } catch (const ETrackFileError& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
        return false;
    }
    document_.SetPiste(*categorie_, path, static_cast<int>(track_.TrackLength()));
    return true;
}

bool TPisteCategorie::Enregistre(const QString& path)
{
    if (categorie_ == nullptr)
        return false;
    try {
        // The tracks folder may not exist yet. If it cannot be made, the save itself fails and is
        // reported below.
        QDir().mkpath(QFileInfo(path).absolutePath());
        track_.SaveToFile(path);
    } catch (const ETrackFileError& erreur) {
        notifier_.Erreur(QString::fromUtf8(erreur.what()));
        return false;
    }
    document_.SetPiste(*categorie_, path, static_cast<int>(track_.TrackLength()));
    return true;
}

bool TPisteCategorie::Enregistre()
{
    return Enregistre(NomPropose());
}

QString TPisteCategorie::NomPropose() const
{
    if (!track_.FileName().isEmpty() || categorie_ == nullptr)
        return track_.FileName();
    const QString sienne = ResoutPiste(categorie_->Piste, dossierPistes_);
    // The category's own file does not count as taken, so its name is reused instead of numbered,
    // unless another category resolves to the same path.
    const auto pris = [this, &sienne](const QString& nom) {
        for (const auto& autre : document_.Course().Categories)
            if (autre.get() != categorie_ &&
                MemeFichier(ResoutPiste(autre->Piste, dossierPistes_), nom))
                return true;
        return QFileInfo::exists(nom) && !MemeFichier(sienne, nom);
    };
    return NomPistePropre(dossierPistes_, document_.Course().NomFichier(), categorie_->Libelle,
                          pris);
}
