#pragma once

#include <functional>

class TDockPanel;
class TDocument;
class TRaceTree;

// The commands of the race tree on its current entry: new, rename and delete a category, a pilot,
// a series or a round, make the series of a category. Each does nothing on an entry of another
// kind; a deleted entry leaves nothing selected.
class TCommandesArbre
{
public:
    // apresSeries: the series were made, the tree's entry enables other commands.
    TCommandesArbre(TDocument& document, TRaceTree& tree, TDockPanel& dock,
                    std::function<void()> apresSeries);

    void NouvelleCategorie();
    void Renommer();
    void SupprimerCategorie();
    void AjoutPilote();
    void SupprimerPilote();
    void AjoutSerie();
    void CreerSeries();
    void AjoutManche();
    void SupprimerSerie();
    void SupprimerManche();

private:
    void ApresSuppression(bool supprime);

    TDocument& document_;
    TRaceTree& tree_;
    TDockPanel& dock_;
    std::function<void()> apresSeries_;
};
