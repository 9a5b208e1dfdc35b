/*
 * Chooses the guide's page from the first letters of the language's name, whatever their case.
 */
#include "windows/UGuide.h"

#include "support/UChemin.h"

using namespace Qt::StringLiterals;

QString CodeLangue(const QString& langue)
{
    if (langue.startsWith(u"English"_s, Qt::CaseInsensitive))
        return u"en"_s;
    // Stopping before the fifth letter accepts both "Español" and "Espanol".
    if (langue.startsWith(u"Espa"_s, Qt::CaseInsensitive))
        return u"es"_s;
    return u"fr"_s;
}

QString PageGuide(const QString& dossierFournis, const QString& langue)
{
    return Join(Join(Join(dossierFournis, u"guide"_s), CodeLangue(langue)), u"index.html"_s);
}
