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
    if (!EnCourse()) {
        boites_.Message(texte);
        return;
    }
    Log().Add(texte);
    emit Avis(texte);
}

void TNotifierCourse::Erreur(const QString& texte)
{
    if (!EnCourse()) {
        boites_.Erreur(texte);
        return;
    }
    Log().Add(texte);
    emit Avis(texte);
}

TReponse TNotifierCourse::Question(const QString& texte, TBoutons boutons)
{
    return boites_.Question(texte, boutons);
}
