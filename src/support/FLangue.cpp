#include "support/FLangue.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void AnnonceChangementLangue()
{
    // A window with a parent hears it through its parent.
    for (QWidget* fenetre : QApplication::topLevelWidgets()) {
        if (fenetre->parentWidget() != nullptr)
            continue;
        QEvent changement(QEvent::LanguageChange);
        QCoreApplication::sendEvent(fenetre, &changement);
    }
}
