#pragma once

#include <QString>

// The buttons of a question box and the answer given. Closing the box without a button answers
// Annuler for a Yes/No/Cancel question and Non for a Yes/No question.
enum class TBoutons { OuiNon, OuiNonAnnuler };
enum class TReponse { Oui, Non, Annuler };

// What core shows to the user or asks of them: plain message boxes, the standard error box and
// Yes/No(/Cancel) questions. Core never opens a window itself; the program installs a notifier
// that shows real boxes, tests install one that records.
class TNotifier
{
public:
    virtual ~TNotifier() = default;

    // A plain message box with an "OK" button; returns when it is closed.
    virtual void Message(const QString& texte) = 0;
    // The standard error box, for an operation that failed.
    virtual void Erreur(const QString& texte) = 0;
    virtual TReponse Question(const QString& texte, TBoutons boutons) = 0;
};
