#pragma once

#include "support/Notifier_.h"
#include "track/UTrack.h"

#include <QString>

#include <functional>

class TCategorie;
class TDocument;

// The track shown for a category in the track window, and the rules that keep each category's
// drawing in its own file: what is loaded when the track entry is chosen, when a drawing is
// written and when the race learns about it.

// The file a category's track names: the name itself when that file exists, else the file of the
// same name in the tracks folder (a name written on Windows keeps its "\" folders). Empty, "no
// track", for an empty name or a folder.
QString ResoutPiste(const QString& piste, const QString& dossierPistes);

// "tracks" in the user's data folder: where Korv keeps the track drawings.
QString DossierPistesUtilisateur();

// Metres per lap of the category's track, as a heat takes it for speeds: the length of the
// drawing in its file, centimetres div 100; 0 (no speed) without a track file or with one that
// cannot be read.
std::int32_t LongueurPisteCategorie(const TCategorie& categorie, const QString& dossierPistes);

enum class TAffichagePiste {
    Garder,  // the builder already shows that file as saved
    Charger, // read the file
    Vierge,  // a blank track: the category has no track or its file is gone
};
TAffichagePiste ChoixAffichage(const QString& fichier, bool existe, const QString& fichierAffiche,
                               bool modifie);

// A file of the category's own in the tracks folder: "<race>-<category>.trk", or
// "<category>.trk" for a race not saved yet, numbered "-2", "-3"… while the name is taken (by a
// file or by another category).
QString NomPistePropre(const QString& dossierPistes, const QString& fichierCourse,
                       const QString& libelle, const std::function<bool(const QString&)>& pris);

class TPisteCategorie
{
public:
    TPisteCategorie(TDocument& document, TNotifier& notifier, const QString& dossierPistes,
                    const QString& grassFile = TTrack::DefaultGrassFile());

    TTrack& Track() { return track_; }
    const TTrack& Track() const { return track_; }
    TCategorie* Categorie() const { return categorie_; }
    const QString& DossierPistes() const { return dossierPistes_; }

    // Shows the category's track. Showing never changes the race.
    void Montre(TCategorie& categorie);
    // The track is left (another entry, another race, closing): an edited track is asked
    // about; Yes writes it, No puts the saved one back.
    void Quitte();
    // Before New or Load replace an edited track: Yes writes it first, No drops the edits,
    // Cancel keeps them (false).
    bool PeutRemplacer();
    // The category is gone: a blank track, nothing asked, nothing written.
    void Oublie();

    // A new default track of that area and track width, not written yet.
    void Nouvelle(std::int32_t sizeX, std::int32_t sizeY, std::int32_t largeur);
    // The file chosen as the category's track; a file that cannot be read is shown.
    bool Charge(const QString& path);
    // Writes the track there and makes it the category's track; a failure is shown (false).
    bool Enregistre(const QString& path);
    // Writes the track to its file, or to a file of the category's own when it has none yet.
    bool Enregistre();
    // The name "Save as" proposes: the track's file, else one of the category's own.
    QString NomPropose() const;

private:
    // Shows what the category's track file holds now, dropping any edit.
    void Affiche();
    void Vierge(const QString& fichier);
    bool Demande(TBoutons boutons, bool& continuer);

    TDocument& document_;
    TNotifier& notifier_;
    QString dossierPistes_;
    TTrack track_;
    TCategorie* categorie_ = nullptr;
};
