#pragma once

#include "support/Notifier_.h"

#include <QString>
#include <QStringList>

#include <deque>

// Records every box core would show; questions take their answers from a script, in order.
class TFakeNotifier : public TNotifier
{
public:
    struct TAffiche
    {
        enum class Genre { Message, Erreur, Question } genre;
        QString texte;
        bool operator==(const TAffiche&) const = default;
    };

    void Message(const QString& texte) override
    {
        affiches_.push_back({TAffiche::Genre::Message, texte});
    }
    void Erreur(const QString& texte) override
    {
        affiches_.push_back({TAffiche::Genre::Erreur, texte});
    }
    TReponse Question(const QString& texte, TBoutons boutons) override
    {
        affiches_.push_back({TAffiche::Genre::Question, texte});
        if (reponses_.empty())
            return boutons == TBoutons::OuiNonAnnuler ? TReponse::Annuler : TReponse::Non;
        const TReponse reponse = reponses_.front();
        reponses_.pop_front();
        return reponse;
    }

    // Answers of the next questions; once they are used up a question is closed unanswered.
    void Repondre(TReponse reponse) { reponses_.push_back(reponse); }

    const std::deque<TAffiche>& Affiches() const { return affiches_; }
    QStringList Textes() const
    {
        QStringList textes;
        for (const TAffiche& affiche : affiches_)
            textes << affiche.texte;
        return textes;
    }
    void Vider() { affiches_.clear(); }

private:
    std::deque<TAffiche> affiches_;
    std::deque<TReponse> reponses_;
};
