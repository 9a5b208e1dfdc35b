/*
 * Carries a pilot's data between the stored TPilote and the copy held while it is edited, and
 * settles which transponder ids that copy may list. An edit starts from EditionVide or EditionDe,
 * may be filled by CopieDeBank, and ends in AppliqueEdition; that call does not run Verifie, so
 * the caller checks first. Ids are kept as text and turned into numbers by IdSaisi for the range
 * checks.
 */
#include "document/UEditionPilote.h"

#include "model/UCourse.h"
#include "model/UFrequences.h"
#include "model/UPilote.h"
#include "support/Ansi_.h"

using namespace Qt::StringLiterals;

TEditionPilote EditionVide()
{
    TEditionPilote edition;
    edition.Frequences = {FrequenceInconnue()};
    return edition;
}

TEditionPilote EditionDe(const TPilote& pilote)
{
    TEditionPilote edition;
    edition.Nom = pilote.NomPilote;
    edition.Adresse = pilote.Adresse;
    edition.CodePostal = pilote.CodePostal;
    edition.Ville = pilote.Ville;
    edition.Club = pilote.Club;
    edition.Email = pilote.Email;
    edition.Tel = pilote.Tel;
    edition.Frequences = pilote.Frequences;
    edition.LapZIds = pilote.LapZIds;
    edition.LapZIds.removeOne(u"0"_s);
    edition.Photo = pilote.Photo;
    return edition;
}

TRefusEdition Verifie(const TEditionPilote& edition)
{
    if (edition.Nom.trimmed().isEmpty())
        return TRefusEdition::SansNom;
    if (edition.Frequences.isEmpty())
        return TRefusEdition::SansFrequence;
    return TRefusEdition::Aucun;
}

TEditionPilote EditionEnAnsi(const TEditionPilote& edition)
{
    TEditionPilote ansi = edition;
    // The pointers lead into the local copy, so the caller's edition keeps its letters;
    // frequencies and ids are not converted.
    for (QString* texte : {&ansi.Nom, &ansi.Adresse, &ansi.CodePostal, &ansi.Ville, &ansi.Club,
                           &ansi.Email, &ansi.Tel})
        *texte = VersAnsi(*texte);
    return ansi;
}

bool AppliqueEdition(const TEditionPilote& saisie, TPilote& pilote)
{
    const TEditionPilote edition = EditionEnAnsi(saisie);
    // Compared after conversion, so typing Łukasz over a stored Lukasz is no change. EditionDe
    // hides a stored "0", so it is looked for here: otherwise equality would return early and
    // leave it in the pilot.
    if (EditionDe(pilote) == edition && !pilote.LapZIds.contains(u"0"_s))
        return false;
    pilote.NomPilote = edition.Nom;
    pilote.Adresse = edition.Adresse;
    pilote.CodePostal = edition.CodePostal;
    pilote.Ville = edition.Ville;
    pilote.Club = edition.Club;
    pilote.Email = edition.Email;
    pilote.Tel = edition.Tel;
    pilote.Frequences = edition.Frequences;
    pilote.LapZIds = edition.LapZIds;
    pilote.Photo = edition.Photo;
    return true;
}

int IdSaisi(const QString& texte)
{
    bool nombre = false;
    const int id = texte.trimmed().toInt(&nombre);
    // 0 lies below IdLapZMin, so IdLapZValide turns down text that is no number: " 12 " gives 12,
    // "12a" gives 0.
    return nombre ? id : 0;
}

bool IdLapZValide(int id)
{
    return id >= IdLapZMin && id <= IdLapZMax;
}

const TPilote* TitulaireId(const TLstPilotes& pilotes, int id, const TPilote* sauf)
{
    // Ids are matched as text: 7 finds "7" but not "07".
    const QString texte = QString::number(id);
    for (const auto& pilote : pilotes)
        if (pilote.get() != sauf && pilote->LapZIds.contains(texte))
            return pilote.get();
    return nullptr;
}

int IdAutoLibre(const TCourse& course, const QStringList& dejaListes)
{
    TLapZTable pris{};
    course.Categories.MarkLapZIds(pris);
    for (const QString& id : dejaListes) {
        const int numero = IdSaisi(id);
        // The id is an index into pris, so its range is checked first.
        if (IdLapZValide(numero))
            pris[static_cast<std::size_t>(numero)] = 1;
    }
    for (int id = IdLapZMin; id <= IdLapZMax; ++id)
        if (!pris[static_cast<std::size_t>(id)])
            return id;
    return 0;
}

std::vector<TIdRefuse> CopieDeBank(const TPilote& bank, TEditionPilote& edition,
                                   const TLstPilotes& categorie, const TPilote* edite)
{
    edition.Adresse = bank.Adresse;
    edition.CodePostal = bank.CodePostal;
    edition.Ville = bank.Ville;
    edition.Email = bank.Email;
    edition.Tel = bank.Tel;
    edition.Club = bank.Club;
    edition.Frequences = bank.Frequences;
    if (edition.Frequences.isEmpty())
        edition.Frequences = {FrequenceInconnue()};
    std::vector<TIdRefuse> refuses;
    edition.LapZIds.clear();
    for (const QString& id : bank.LapZIds) {
        const int numero = IdSaisi(id);
        if (!IdLapZValide(numero) || edition.LapZIds.contains(id))
            continue;
        // The edited pilot is passed as sauf, so its own ids do not count as taken.
        if (const TPilote* titulaire = TitulaireId(categorie, numero, edite))
            refuses.push_back({id, titulaire->NomPilote});
        else
            edition.LapZIds.append(id);
    }
    return refuses;
}
