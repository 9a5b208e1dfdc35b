#pragma once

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

    bool operator==(const TCibleDock&) const = default;
};
