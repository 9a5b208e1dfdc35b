/*
 * Checks the rules behind the race tree as plain functions, without a widget. ActionsPour takes
 * the kind of the selected node and a few counts and returns which commands to offer;
 * CoupeAvantParenthese cleans a title typed into the tree.
 */
#include "document/UMainTree.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MainTreeRules, EachKindEnablesItsOwnCommands)
{
    // Builds a set of actions with one flag raised through a member pointer. Comparing whole sets
    // then also catches a command that is offered by mistake.
    const auto seulement = [](auto champ) {
        TActionsArbre actions;
        actions.*champ = true;
        return actions;
    };
    TActionsArbre categorie = seulement(&TActionsArbre::nouvelleCategorie);
    categorie.supprimerCategorie = true;
    TActionsArbre serie = seulement(&TActionsArbre::supprimerSerie);
    serie.ajoutManche = true;
    const struct
    {
        TNoeud noeud;
        TActionsArbre attendu;
    } cas[] = {
        {TNoeud::Aucun, seulement(&TActionsArbre::nouvelleCategorie)},
        {TNoeud::Piste, seulement(&TActionsArbre::nouvelleCategorie)},
        {TNoeud::Classement, seulement(&TActionsArbre::nouvelleCategorie)},
        {TNoeud::Categorie, categorie},
        {TNoeud::Series, seulement(&TActionsArbre::ajoutSerie)},
        {TNoeud::Pilote, seulement(&TActionsArbre::supprimerPilote)},
        {TNoeud::Serie, serie},
        {TNoeud::Manche, seulement(&TActionsArbre::supprimerManche)},
    };
    TFaitsNoeud faits;
    // A series offers a new round only when it has pilots, so the count must be set for the series
    // case.
    faits.pilotesDeLaSerie = 2;
    for (const auto& c : cas)
        EXPECT_EQ(ActionsPour(c.noeud, faits), c.attendu) << static_cast<int>(c.noeud);
}

TEST(MainTreeRules, NewRoundNeedsPilotsAndCreatingSeriesNeedsPilotsWithoutSeries)
{
    // Default facts mean no pilots: the round is not offered, but the series can still be deleted.
    EXPECT_FALSE(ActionsPour(TNoeud::Serie, {}).ajoutManche);
    EXPECT_TRUE(ActionsPour(TNoeud::Serie, {}).supprimerSerie);

    const struct
    {
        int pilotes;
        int series;
        bool offert;
    } cas[] = {{0, 0, false}, {3, 0, true}, {3, 1, false}, {0, 2, false}};
    // Creating series is offered for 3 pilots and 0 series, but not once a series exists or while
    // there are no pilots.
    for (const auto& c : cas) {
        TFaitsNoeud faits;
        faits.pilotesDeLaCategorie = c.pilotes;
        faits.seriesDeLaCategorie = c.series;
        const TActionsArbre actions = ActionsPour(TNoeud::Pilotes, faits);
        EXPECT_EQ(actions.creerSeries, c.offert) << c.pilotes << " " << c.series;
        EXPECT_TRUE(actions.ajoutPilote);
        EXPECT_FALSE(actions.nouvelleCategorie);
    }
}

TEST(MainTreeRules, EditedTitleIsCutAtItsFirstBracket)
{
    // The cut keeps a space before the bracket, leaves a title without bracket whole, gives an
    // empty text when the bracket comes first and stops at the first of several.
    const struct
    {
        QString saisi;
        QString garde;
    } cas[] = {
        {u"Qualif N°1 (3)"_s, u"Qualif N°1 "_s},
        {u"Finale"_s, u"Finale"_s},
        {u"(8)"_s, QString()},
        {u"A(1)(2)"_s, u"A"_s},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CoupeAvantParenthese(c.saisi), c.garde) << c.saisi.toStdString();
}
