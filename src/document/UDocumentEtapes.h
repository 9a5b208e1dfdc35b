/*
 * Templates that record a command's changes for undo: Fixe, Entre and Sort build a step that Fait
 * makes and keeps, while EntresDepuis keeps steps for entries the model has already added.
 */
#pragma once

// The undo steps of the race document's commands, for the units that define them.
#include "document/UDocument.h"
#include "document/UHistorique.h"

template <typename V>
bool TDocument::Fixe(V& champ, const std::type_identity_t<V>& valeur,
                     const std::function<void()>& signal)
{
    if (champ == valeur)
        return false;
    // The step refers to champ itself, so the object holding it must stay alive as long as the
    // step.
    Fait(std::make_unique<TEtapeValeur<V>>(
        [&champ, signal](const V& nouvelle) {
            champ = nouvelle;
            signal();
        },
        champ, valeur));
    return true;
}

template <typename T>
void TDocument::Entre(TLstObject<T>& liste, int index, std::unique_ptr<T> objet,
                      TSignauxListe<T> signaux)
{
    Fait(
        std::make_unique<TEtapeListe<T>>(liste, index, true, std::move(signaux), std::move(objet)));
}

template <typename T>
void TDocument::Sort(TLstObject<T>& liste, int index, TSignauxListe<T> signaux)
{
    Fait(std::make_unique<TEtapeListe<T>>(liste, index, false, std::move(signaux)));
}

template <typename T>
void TDocument::EntresDepuis(TLstObject<T>& liste, int debut, const TSignauxListe<T>& signaux)
{
    for (int i = debut; i < liste.Count(); ++i) {
        // The entry is already in the list, so its signal is sent here and GardeEtape only records
        // it.
        signaux.entre(*liste[i]);
        GardeEtape(std::make_unique<TEtapeListe<T>>(liste, i, true, signaux));
    }
}
