/*
 * Shows a notice in fixed colours, its text looked up by number with the French wording passed
 * along, and looks it up again whenever Qt announces a language change.
 */
#include "practice/FAvisLapZ.h"

#include "support/ULang.h"

#include <QEvent>

using namespace Qt::StringLiterals;

TAvisLapZ::TAvisLapZ(int numero, const QString& francais, QWidget* parent)
    : QLabel(parent)
    , numero_(numero)
    , francais_(francais)
{
    setObjectName(u"AvisLapZ"_s);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(u"background: #FFFFE1; color: black; border: 1px solid #A0A0A0; padding: 8px;"_s);
    ApplyLanguage();
}

void TAvisLapZ::ApplyLanguage()
{
    setText(Lang().Texte(numero_, francais_));
}

void TAvisLapZ::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}
