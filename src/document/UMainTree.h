#pragma once

#include "model/UCibleDock.h"

#include <QString>

// 0 for a category, 1 for its four fixed children, 2 for a pilot or a series, 3 for a round;
// -1 for no entry.
int NiveauDe(TNoeud noeud);

// What the commands of the tree may do with the entry under the cursor.
struct TActionsArbre
{
    bool nouvelleCategorie = false;
    bool supprimerCategorie = false;
    bool ajoutPilote = false;
    bool supprimerPilote = false;
    bool ajoutSerie = false;  // also shows the "new series" button of the dock panel
    bool creerSeries = false; // offered (visible), not only enabled
    bool ajoutManche = false;
    bool supprimerSerie = false;
    bool supprimerManche = false;
    bool operator==(const TActionsArbre&) const = default;
};

// Facts about the entry that some rules depend on.
struct TFaitsNoeud
{
    int pilotesDeLaSerie = 0;     // for a series
    int pilotesDeLaCategorie = 0; // for a pilots entry
    int seriesDeLaCategorie = 0;  // for a pilots entry
};

TActionsArbre ActionsPour(TNoeud noeud, const TFaitsNoeud& faits);

// A title edited in the tree loses everything from its first "(" on (a count shown after it).
QString CoupeAvantParenthese(const QString& texte);
