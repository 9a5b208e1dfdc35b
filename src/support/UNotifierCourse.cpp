/*
 * During a heat, sends messages and errors to the log and the Avis signal, and otherwise, or for a
 * question, to the wrapped notifier.
 */
#include "support/UNotifierCourse.h"

#include "support/Log_.h"

TNotifierCourse::TNotifierCourse(TNotifier& boites, QObject* parent)
    : QObject(parent)
    , boites_(boites)
{
}

void TNotifierCourse::SetEnCourse(std::function<bool()> enCourse)
{
    enCourse_ = std::move(enCourse);
}

void TNotifierCourse::Message(const QString& texte)
{
    if (!Avise(texte))
        boites_.Message(texte);
}

void TNotifierCourse::Erreur(const QString& texte)
{
    if (!Avise(texte))
        boites_.Erreur(texte);
}

bool TNotifierCourse::Avise(const QString& texte)
{
    // The empty function is tested first, since calling an unset std::function throws
    // std::bad_function_call.
    if (!enCourse_ || !enCourse_())
        return false;
    Log().Add(texte);
    emit Avis(texte);
    return true;
}

TReponse TNotifierCourse::Question(const QString& texte, TBoutons boutons)
{
    return boites_.Question(texte, boutons);
}
