/*
 * Registers eight PNG sizes as the fallback QIcon::fromTheme returns when the theme lacks the
 * icon.
 */
#include "shell/FIconeProgramme.h"

using namespace Qt::StringLiterals;

QIcon IconeProgramme()
{
    QIcon dessins;
    for (const int taille : {16, 22, 24, 32, 48, 64, 128, 256})
        dessins.addFile(u":/korv/icons/korv-%1.png"_s.arg(taille), QSize(taille, taille));
    return QIcon::fromTheme(u"korv"_s, dessins);
}
