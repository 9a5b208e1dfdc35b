/*
 * Builds the grids that list pilots, with titles in row 0 and data from row 1, and turns a row
 * back into its pilot. Except in the frequency grid, where a row stands for a frequency, rows
 * follow PilotesParNom. PiloteDeLigne sorts again by the same rule, so a row number is good only
 * while the list is unchanged since the grid was built.
 */
#include "windows/ULstPilotes.h"

#include "model/UPilote.h"
#include "reports/UHtmlTable.h"
#include "support/Ansi_.h"
#include "support/ULang.h"

#include <QString>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

int CouleurEnteteListe()
{
    return ColourValue(255, 240, 100);
}

int CouleurDonneesListe()
{
    return ColourValue(255, 240, 160);
}

int CouleurSelectionListe()
{
    return ColourValue(255, 210, 130);
}

// Sorts a separate vector, leaving the list's own order alone. The pointers are borrowed: the list
// still owns the pilots, and deleting one leaves its pointer here dangling.
std::vector<TPilote*> PilotesParNom(const TLstPilotes& pilotes)
{
    std::vector<TPilote*> tries;
    for (const auto& pilote : pilotes)
        tries.push_back(pilote.get());
    // The order of SortByName: the bytes of the names.
    std::stable_sort(tries.begin(), tries.end(), [](const TPilote* a, const TPilote* b) {
        // Bytes put capitals before small letters: "Zoe" comes before "alain". Pilots with equal
        // names keep their list order, so each call gives the same rows for the same list.
        return ToAnsi(a->NomPilote) < ToAnsi(b->NomPilote);
    });
    return tries;
}

TPilote* PiloteDeLigne(const TLstPilotes& pilotes, int row)
{
    const std::vector<TPilote*> tries = PilotesParNom(pilotes);
    // Row 0 holds the titles. With 3 pilots, rows 1 to 3 are valid and row 3 gives tries[2]; any
    // other row gives null.
    if (row < 1 || row > static_cast<int>(tries.size()))
        return nullptr;
    return tries[static_cast<std::size_t>(row - 1)];
}

namespace {

struct TColonne
{
    QString titre;
    int largeur;
};

// The extra row is for the titles: 4 pilots make 5 rows.
TGrid Grille(const std::vector<TColonne>& colonnes, int lignes)
{
    TGrid grille(static_cast<int>(colonnes.size()), lignes + 1);
    for (int col = 0; col < grille.ColCount(); ++col) {
        grille.SetCell(col, 0, colonnes[static_cast<std::size_t>(col)].titre);
        grille.SetColWidth(col, colonnes[static_cast<std::size_t>(col)].largeur);
    }
    return grille;
}

// The titles are functions rather than constants so that Lang() is asked each time a grid is
// built.
QString Nom()
{
    return Lang().Texte(3, u"Nom"_s);
}
QString Frequence()
{
    return Lang().Texte(4, u"Fréquence"_s);
}
QString Club()
{
    return Lang().Texte(5, u"Club"_s);
}
QString Adresse()
{
    return Lang().Texte(6, u"Adresse"_s);
}
QString CodePostal()
{
    return Lang().Texte(7, u"C.P."_s);
}
QString Ville()
{
    return Lang().Texte(8, u"Ville"_s);
}
QString Tel()
{
    return Lang().Texte(9, u"Tél"_s);
}
QString Email()
{
    return Lang().Texte(10, u"Email"_s);
}

// The cells must come in the order of the columns given to Grille, since they are placed by
// position alone.
void Remplit(TGrid& grille, int row, const QStringList& cellules)
{
    for (int col = 0; col < cellules.size(); ++col)
        grille.SetCell(col, row, cellules[col]);
}

} // namespace

TGrid GrilleAlphabetique(const TLstPilotes& pilotes)
{
    const std::vector<TPilote*> tries = PilotesParNom(pilotes);
    TGrid grille =
        Grille({{u"N"_s, 20}, {Nom(), 200}, {Frequence(), 80}, {u"LapZ"_s, 50}, {Club(), 200}},
               static_cast<int>(tries.size()));
    int row = 0;
    for (const TPilote* pilote : tries) {
        ++row;
        // The number shown is also the row that PiloteDeLigne expects. Several frequencies share
        // one cell, as in "40.665 / 40.675".
        Remplit(grille, row,
                {QString::number(row), pilote->NomPilote, pilote->Frequences.join(u" / "_s),
                 pilote->LapZIds.join(u'/'), pilote->Club});
    }
    return grille;
}

TGrid GrilleFrequences(const TLstPilotes& pilotes)
{
    std::vector<std::pair<QString, QString>> frequences; // frequency, names
    for (const TPilote* pilote : PilotesParNom(pilotes)) {
        if (pilote->Frequences.isEmpty())
            continue;
        const QString& premiere = pilote->Frequences.first();
        // Frequencies match as exact text, so "40.66" and "40.660" make two rows. As the pilots
        // arrive sorted, the names in a cell are in name order too.
        const auto connue = std::find_if(frequences.begin(), frequences.end(),
                                         [&](const auto& f) { return f.first == premiere; });
        if (connue == frequences.end())
            frequences.emplace_back(premiere, pilote->NomPilote);
        else
            connue->second += u" / "_s + pilote->NomPilote;
    }
    // Text order, character by character: "29.605" before "3.5".
    std::stable_sort(frequences.begin(), frequences.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TGrid grille = Grille({{Frequence(), 80}, {Nom(), 500}}, static_cast<int>(frequences.size()));
    int row = 0;
    for (const auto& [frequence, noms] : frequences)
        Remplit(grille, ++row, {frequence, noms});
    return grille;
}

TGrid GrilleCoordonnees(const TLstPilotes& pilotes)
{
    const std::vector<TPilote*> tries = PilotesParNom(pilotes);
    TGrid grille = Grille({{u"N"_s, 20},
                           {Nom(), 150},
                           {Adresse(), 120},
                           {CodePostal(), 40},
                           {Ville(), 100},
                           {Club(), 120},
                           {Tel(), 80},
                           {Email(), 120}},
                          static_cast<int>(tries.size()));
    int row = 0;
    for (const TPilote* pilote : tries) {
        ++row;
        Remplit(grille, row,
                {QString::number(row), pilote->NomPilote, pilote->Adresse, pilote->CodePostal,
                 pilote->Ville, pilote->Club, pilote->Tel, pilote->Email});
    }
    return grille;
}

// The first five columns are those of GrilleAlphabetique, followed by the contact details. Its row
// numbers are the ones SupprimeLigneBank takes.
TGrid GrilleBank(const TLstPilotes& bank)
{
    const std::vector<TPilote*> tries = PilotesParNom(bank);
    TGrid grille = Grille({{u"N"_s, 20},
                           {Nom(), 200},
                           {Frequence(), 80},
                           {u"LapZ"_s, 50},
                           {Club(), 200},
                           {Adresse(), 120},
                           {CodePostal(), 40},
                           {Ville(), 100},
                           {Tel(), 120},
                           {Email(), 80}},
                          static_cast<int>(tries.size()));
    int row = 0;
    for (const TPilote* pilote : tries) {
        ++row;
        Remplit(grille, row,
                {QString::number(row), pilote->NomPilote, pilote->Frequences.join(u" / "_s),
                 pilote->LapZIds.join(u'/'), pilote->Club, pilote->Adresse, pilote->CodePostal,
                 pilote->Ville, pilote->Tel, pilote->Email});
    }
    return grille;
}

bool SupprimeLigneBank(TLstPilotes& bank, int row)
{
    const TPilote* pilote = PiloteDeLigne(bank, row);
    if (pilote == nullptr)
        return false;
    // The row counts in name order, not in the bank's own, so the index has to be looked up from
    // the pilot. In a bank holding Paul then Anne, row 1 is Anne, who is second in the bank.
    bank.DeleteObject(bank.IndexOf(pilote));
    return true;
}
