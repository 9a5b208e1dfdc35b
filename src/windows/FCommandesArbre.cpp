/*
 * Carries out the race tree's commands by reading the current entry, changing the document and
 * then moving the selection. Apart from NouvelleCategorie, which needs no entry, a command gets
 * its target from TRaceTree::CibleDe and tests the kind before it follows the target's pointers,
 * since they are dereferenced without a null test. Additions made in the document select the new
 * object's entry, and deletions end in ApresSuppression.
 */
#include "windows/FCommandesArbre.h"

#include "document/UDocument.h"
#include "model/UCategorie.h"
#include "model/UCibleDock.h"
#include "model/UPilote.h"
#include "support/USettings.h"
#include "widgets/FDockPanel.h"
#include "windows/FRaceTree.h"

TCommandesArbre::TCommandesArbre(TDocument& document, TRaceTree& tree, TDockPanel& dock,
                                 std::function<void()> apresSeries)
    : document_(document)
    , tree_(tree)
    , dock_(dock)
    , apresSeries_(std::move(apresSeries))
{
}

void TCommandesArbre::NouvelleCategorie()
{
    QTreeWidgetItem* item = tree_.ItemCategorie(document_.NouvelleCategorie());
    tree_.setCurrentItem(item);
    tree_.editItem(item);
}

void TCommandesArbre::Renommer()
{
    const TNoeud noeud = TRaceTree::CibleDe(tree_.currentItem()).noeud;
    if (noeud == TNoeud::Categorie || noeud == TNoeud::Serie)
        tree_.editItem(tree_.currentItem());
}

void TCommandesArbre::SupprimerCategorie()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud == TNoeud::Categorie)
        ApresSuppression(document_.SupprimerCategorie(*cible.categorie));
}

void TCommandesArbre::AjoutPilote()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud != TNoeud::Pilotes)
        return;
    // The dock is hidden, then shown again for a target that names a category but no pilot. The
    // document is not changed here.
    dock_.Cache();
    dock_.Montre({TNoeud::Pilote, cible.categorie});
}

void TCommandesArbre::SupprimerPilote()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud == TNoeud::Pilote)
        ApresSuppression(document_.SupprimerPilote(*cible.categorie, cible.pilote->Id));
}

void TCommandesArbre::AjoutSerie()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud != TNoeud::Series)
        return;
    TSerie* serie = document_.NouvelleSerie(*cible.categorie);
    // currentItem() is still the parent entry at this point. Once the selection has moved to the
    // new series, the same call would expand the wrong entry.
    tree_.currentItem()->setExpanded(true);
    tree_.setCurrentItem(tree_.ItemSerie(serie));
}

void TCommandesArbre::CreerSeries()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud != TNoeud::Pilotes)
        return;
    dock_.Cache();
    // The callback runs when CreerSeries returns true. It is called without a test, so the
    // constructor must receive a callable one: an empty std::function would throw.
    if (document_.CreerSeries(*cible.categorie, Settings().NbPiloteMaxParSerie))
        apresSeries_();
}

void TCommandesArbre::AjoutManche()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud != TNoeud::Serie)
        return;
    TManche* manche = document_.NouvelleManche(*cible.categorie, *cible.serie);
    // No round was made, so the tree keeps its selection and its folding.
    if (manche == nullptr)
        return;
    tree_.currentItem()->setExpanded(true);
    tree_.setCurrentItem(tree_.ItemManche(manche));
}

void TCommandesArbre::SupprimerSerie()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud == TNoeud::Serie)
        ApresSuppression(document_.SupprimerSerie(*cible.categorie, *cible.serie));
}

void TCommandesArbre::SupprimerManche()
{
    const TCibleDock cible = TRaceTree::CibleDe(tree_.currentItem());
    if (cible.noeud == TNoeud::Manche)
        ApresSuppression(document_.SupprimerManche(*cible.serie, *cible.manche));
}

void TCommandesArbre::ApresSuppression(bool supprime)
{
    // A deletion that returned false keeps the entry selected, so the user stays where they were.
    if (supprime)
        tree_.setCurrentItem(nullptr);
}
