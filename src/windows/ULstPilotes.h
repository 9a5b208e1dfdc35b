#pragma once

#include "reports/UGrid.h"

#include <vector>

class TLstPilotes;
class TPilote;

// The tables of the pilot list of a category (by name, by frequency, contact details) and of
// the pilot bank. Every table shows the pilots in name order; the lists themselves are left in
// their order.

// Colours of the tables (ColourValue): headings, ordinary cells, selected cells.
int CouleurEnteteListe();
int CouleurDonneesListe();
int CouleurSelectionListe();

// The pilots in name order, as the tables number them from row 1.
std::vector<TPilote*> PilotesParNom(const TLstPilotes& pilotes);
// The pilot shown on a row of those tables; null for the heading row or past the last pilot.
TPilote* PiloteDeLigne(const TLstPilotes& pilotes, int row);

// N, name, every frequency joined by " / ", every LapZ id joined by "/", club.
TGrid GrilleAlphabetique(const TLstPilotes& pilotes);
// One row per distinct first frequency, in text order, with the names of the pilots whose first
// frequency it is; a pilot without a frequency is left out.
TGrid GrilleFrequences(const TLstPilotes& pilotes);
// N, name, address, postcode, town, club, telephone, e-mail.
TGrid GrilleCoordonnees(const TLstPilotes& pilotes);
// Every field of the bank pilots: N, name, frequencies, LapZ ids, club, address, postcode, town,
// telephone, e-mail.
TGrid GrilleBank(const TLstPilotes& bank);

// Deletes the bank pilot shown on that row of the bank table; false for the heading row or a
// row past the last pilot.
bool SupprimeLigneBank(TLstPilotes& bank, int row);
