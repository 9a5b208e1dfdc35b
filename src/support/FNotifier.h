#pragma once

#include "support/Notifier_.h"

// The notifier of the program: real message boxes over the active window, titled "Korv".
class TMessageBoxNotifier : public TNotifier
{
public:
    void Message(const QString& texte) override;
    void Erreur(const QString& texte) override;
    TReponse Question(const QString& texte, TBoutons boutons) override;
};
