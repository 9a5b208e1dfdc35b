#include "support/FLangue.h"

#include "support/UChemin.h"
#include "support/ULang.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Qt's own words, the standard buttons' Yes, No and Cancel among them, in the language of the
// table: French for the built-in language, none for English. Taken from the "translations" folder
// of the shipped files where there is one (Windows), else from Qt's own.
void TraduitQt()
{
    static QTranslator* traducteur = nullptr;
    static QString charge;
    const QString langue = Lang().Langue();
    QString code = u"fr"_s;
    if (langue.compare(u"english"_s, Qt::CaseInsensitive) == 0)
        code.clear();
    else if (langue.compare(u"espanol"_s, Qt::CaseInsensitive) == 0)
        code = u"es"_s;
    if (code == charge)
        return;
    charge = code;
    if (traducteur != nullptr) {
        QCoreApplication::removeTranslator(traducteur);
        delete traducteur;
        traducteur = nullptr;
    }
    if (code.isEmpty())
        return;
    auto nouveau = std::make_unique<QTranslator>();
    const QString fichier = u"qtbase_"_s + code;
    const bool trouve =
        nouveau->load(fichier, Join(Chemin().DossierFournis(), u"translations"_s)) ||
        nouveau->load(fichier, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (trouve && QCoreApplication::installTranslator(nouveau.get()))
        traducteur = nouveau.release(); // kept for the run, replaced at the next change
}

} // namespace

void AnnonceChangementLangue()
{
    TraduitQt();
    // A window with a parent hears it through its parent.
    for (QWidget* fenetre : QApplication::topLevelWidgets()) {
        if (fenetre->parentWidget() != nullptr)
            continue;
        QEvent changement(QEvent::LanguageChange);
        QCoreApplication::sendEvent(fenetre, &changement);
    }
}
