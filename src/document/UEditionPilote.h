#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TCourse;
class TLstPilotes;
class TPilote;

// What the pilot editor holds for one pilot while it is edited, and the rules that apply to it
// before it becomes the pilot.
struct TEditionPilote
{
    QString Nom;
    QString Adresse;
    QString CodePostal;
    QString Ville;
    QString Club;
    QString Email;
    QString Tel;
    QStringList Frequences;
    QStringList LapZIds;
    std::int32_t Photo = 0;

    bool operator==(const TEditionPilote&) const = default;
};

// A new pilot: no text, the unknown frequency, no transponder, no photo.
TEditionPilote EditionVide();
// The pilot's fields; a transponder "0" (never a real one) is left out.
TEditionPilote EditionDe(const TPilote& pilote);

enum class TRefusEdition {
    Aucun,
    SansNom,       // the name is blank
    SansFrequence, // no frequency at all (the unknown frequency counts as one)
};
TRefusEdition Verifie(const TEditionPilote& edition);
// The edition as the race file holds it: every text in the closest letters Windows-1252 has
// (Ł → L, ř → r).
TEditionPilote EditionEnAnsi(const TEditionPilote& edition);
// Puts the edition into the pilot, each text as the race file holds it. False when the pilot
// already held it all.
bool AppliqueEdition(const TEditionPilote& edition, TPilote& pilote);

// Transponder ids -------------------------------------------------------------------------------

constexpr int IdLapZMin = 1;
constexpr int IdLapZMax = 255;

// The id typed in the editor: the trimmed text as a decimal number; 0 when it is not one.
int IdSaisi(const QString& texte);
bool IdLapZValide(int id);
// The first pilot of the list, other than sauf, that carries the id in its stored ids. Pilots
// are told apart by identity: two pilots may share a name.
const TPilote* TitulaireId(const TLstPilotes& pilotes, int id, const TPilote* sauf = nullptr);
// The lowest id in 1..255 that no pilot of the race carries and that the edit does not list
// yet; 0 when there is none.
int IdAutoLibre(const TCourse& course, const QStringList& dejaListes);

// An id of a bank pilot that another pilot of the category already carries.
struct TIdRefuse
{
    QString id;
    QString titulaire;
};

// Takes the data of a bank pilot picked from the suggestions: contact data, club, frequencies
// (the unknown one when it has none) and the transponder ids that no other pilot of the
// category carries; the name and photo stay. Returns the ids left out.
std::vector<TIdRefuse> CopieDeBank(const TPilote& bank, TEditionPilote& edition,
                                   const TLstPilotes& categorie, const TPilote* edite);
