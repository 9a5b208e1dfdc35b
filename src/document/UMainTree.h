#pragma once

#include <QString>

class TCategorie;
class TManche;
class TPilote;
class TSerie;

// The kinds of entries of the race tree, and what the tree commands may do on each.
enum class TNoeud { Aucun, Categorie, Piste, Pilotes, Series, Classement, Pilote, Serie, Manche };

// An entry of the race tree: its kind and the objects of the race it stands for. Every entry
// under a category has the category; a pilot, series or round entry has its object, a round
// entry its series too.
struct TCibleDock
{
    TNoeud noeud = TNoeud::Aucun;
    TCategorie* categorie = nullptr;
    TPilote* pilote = nullptr;
    TSerie* serie = nullptr;
    TManche* manche = nullptr;
};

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
