/*
 * Holds the rules of the race tree that need no widget: an entry's depth, the commands it allows
 * and the cleaning of an edited title.
 */
#include "document/UMainTree.h"

using namespace Qt::StringLiterals;

int NiveauDe(TNoeud noeud)
{
    switch (noeud) {
    case TNoeud::Aucun:
        return -1;
    case TNoeud::Categorie:
        return 0;
    case TNoeud::Piste:
    case TNoeud::Pilotes:
    case TNoeud::Series:
    case TNoeud::Classement:
        return 1;
    case TNoeud::Pilote:
    case TNoeud::Serie:
        return 2;
    case TNoeud::Manche:
        return 3;
    }
    return -1;
}

TActionsArbre ActionsPour(TNoeud noeud, const TFaitsNoeud& faits)
{
    // All commands start as false, so each case names only what it allows.
    TActionsArbre actions;
    switch (noeud) {
    case TNoeud::Aucun:
    case TNoeud::Piste:
    case TNoeud::Classement:
        actions.nouvelleCategorie = true;
        break;
    case TNoeud::Categorie:
        actions.nouvelleCategorie = true;
        actions.supprimerCategorie = true;
        break;
    case TNoeud::Pilotes:
        actions.ajoutPilote = true;
        // Series can be created only from nothing: 8 pilots and 0 series allow it, 8 pilots and 1
        // series do not.
        actions.creerSeries = faits.seriesDeLaCategorie == 0 && faits.pilotesDeLaCategorie > 0;
        break;
    case TNoeud::Series:
        actions.ajoutSerie = true;
        break;
    case TNoeud::Pilote:
        actions.supprimerPilote = true;
        break;
    case TNoeud::Serie:
        actions.supprimerSerie = true;
        actions.ajoutManche = faits.pilotesDeLaSerie > 0;
        break;
    case TNoeud::Manche:
        actions.supprimerManche = true;
        break;
    }
    return actions;
}

QString CoupeAvantParenthese(const QString& texte)
{
    const qsizetype bracket = texte.indexOf(u'(');
    // "Kart (12)" becomes "Kart ", with the space kept.
    return bracket < 0 ? texte : texte.left(bracket);
}
