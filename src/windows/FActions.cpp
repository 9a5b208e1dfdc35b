/*
 * Creates a set of QAction objects from one static table and keeps their captions and hints in the
 * current language. An id serves as index into both the table and the action array, so the rows
 * must follow the order of TActionId. The constructor sets the French texts, Traduit rewrites them
 * through Lang() and can be run again after a language change, and Bulle works out a hint on
 * demand from the same row.
 */
#include "windows/FActions.h"

#include "support/ULang.h"

#include <QAction>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// One row of the table. When bulleSuitTexte is true it wins over bulle; with neither, no tooltip
// is set and Qt shows the action's text instead.
struct TDefinition
{
    TActionId id;
    QString texte;
    int numero;          // 0: not translated
    bool bulleSuitTexte; // the tool button's hint is the current caption
    QString bulle;       // a fixed hint
};

// The table is built once, on the first call. The id is not range-checked, so Nombre must not be
// passed.
const TDefinition& Definition(TActionId id)
{
    static const TDefinition definitions[] = {
        {TActionId::NouvelleCourse, u"Nouvelle course"_s, 1010, true, {}},
        {TActionId::ChargerCourse, u"Charger une course"_s, 1002, true, {}},
        {TActionId::SauverCourse, u"Enregistrer"_s, 1003, true, {}},
        {TActionId::SauverSous, u"Enregistrer sous..."_s, 1005, false, {}},
        {TActionId::NouvelleCategorie, u"Nouvelle catégorie"_s, 1000, true, {}},
        {TActionId::RenommerCategorie, u"Renommer catégorie"_s, 1023, false, {}},
        {TActionId::SupprimerCategorie, u"Supprimer la catégorie"_s, 1012, false, {}},
        {TActionId::AjoutPilote, u"Ajouter un pilote"_s, 1001, false, {}},
        {TActionId::SupprimerPilote, u"Supprimer un pilote"_s, 1004, false, {}},
        {TActionId::AjoutSerie, u"Nouvelle série"_s, 1006, false, {}},
        {TActionId::CreerSeries, u"Créer les séries"_s, 1009, false, {}},
        {TActionId::RenommerSerie, u"Renommer série"_s, 1024, false, {}},
        {TActionId::SupprimerSerie, u"Supprimer la série"_s, 1007, false, {}},
        {TActionId::AjoutManche, u"Nouvelle manche"_s, 1021, false, {}},
        {TActionId::SupprimerManche, u"Supprimer la manche"_s, 1011, false, {}},
        {TActionId::Print, u"Imprimer"_s, 2, false, u"Imprimer"_s},
        {TActionId::Options, u"Options"_s, 1008, false, u"Options"_s},
        {TActionId::DoubleEcran, u"Double écran"_s, 1014, false, {}},
        {TActionId::CheckSerie, u"Série"_s, 13, false, {}},
        {TActionId::CheckCourse, u"Course"_s, 17, false, {}},
        {TActionId::LapRecord, u"Record du tour (webcam)"_s, 1013, true, {}},
        {TActionId::LapRecordLapZ, u"Record du tour (LapZ)"_s, 1015, true, {}},
        {TActionId::Training, u"Entraînement LapZ"_s, 1025, true, {}},
        {TActionId::BankPilote, u"Éditer la banque de pilotes"_s, 13516, false, {}},
        {TActionId::Saison, u"Saison du championnat..."_s, 14500, false, {}},
        {TActionId::Demo, u"Démo"_s, 14803, false, {}},
        {TActionId::Guide, u"Guide de l'utilisateur"_s, 14804, false, {}},
        {TActionId::About, u"Korv"_s, 0, false, {}},
        {TActionId::LangUs, u"Us/Uk"_s, 0, false, u"English"_s},
        {TActionId::LangEs, u"Es"_s, 0, false, u"Español"_s},
        {TActionId::Quitter, u"Quitter"_s, 1018, false, {}},
        {TActionId::Annuler, u"Annuler"_s, 13823, false, {}},
        {TActionId::Retablir, u"Rétablir"_s, 13824, false, {}},
    };
    // This checks the number of rows, not their order. A new action needs its enumerator before
    // Nombre and its row at the same position.
    static_assert(std::size(definitions) == static_cast<std::size_t>(TActionId::Nombre));
    return definitions[static_cast<int>(id)];
}

} // namespace

// The array keeps plain pointers that TActions does not delete, so operator[] can be used only
// while proprietaire lives.
TActions::TActions(QObject* proprietaire)
{
    for (int i = 0; i < static_cast<int>(TActionId::Nombre); ++i) {
        const TDefinition& definition = Definition(static_cast<TActionId>(i));
        // Catches two swapped rows, which the size check lets through, but only in builds where
        // Q_ASSERT is active.
        Q_ASSERT(static_cast<int>(definition.id) == i);
        actions_[i] = new QAction(definition.texte, proprietaire); // owned by the window
        if (!definition.bulle.isEmpty())
            actions_[i]->setToolTip(definition.bulle);
    }
}

QString TActions::Bulle(TActionId id) const
{
    const TDefinition& definition = Definition(id);
    // This branch reads the action's current text, so Traduit must have run for it to be in the
    // new language; a fixed hint is looked up directly. LangUs has number 0 and therefore returns
    // "English" in any language.
    if (definition.bulleSuitTexte || definition.bulle.isEmpty())
        return operator[](id).text();
    return definition.numero != 0 ? Lang().Texte(definition.numero, definition.bulle)
                                  : definition.bulle;
}

void TActions::Traduit()
{
    for (int i = 0; i < static_cast<int>(TActionId::Nombre); ++i) {
        const TDefinition& definition = Definition(static_cast<TActionId>(i));
        QAction* action = actions_[i];
        // Number 0 bypasses the table, so "Korv", "Us/Uk" and "Es" keep their text.
        if (definition.numero != 0)
            action->setText(Lang().Texte(definition.numero, action->text()));
        // The hint is copied after setText so that it takes the new caption. LangUs and LangEs
        // match neither branch and keep the hint set by the constructor.
        if (definition.bulleSuitTexte)
            action->setToolTip(action->text());
        else if (definition.numero != 0 && !definition.bulle.isEmpty())
            action->setToolTip(Lang().Texte(definition.numero, definition.bulle));
    }
}
