#include "support/FLangue.h"
#include "support/ULang.h"

#include "fakes/TestGlobals.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The standard buttons of a question box speak the language chosen, as the program's own texts.
TEST(QtWords, StandardButtonsFollowTheLanguageOfTheTable)
{
    ResetGlobals();
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    const auto boutons = [] {
        AnnonceChangementLangue();
        QMessageBox question(QMessageBox::Question, u"Korv"_s, u"?"_s,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return QStringList{question.button(QMessageBox::Yes)->text(),
                           question.button(QMessageBox::No)->text(),
                           question.button(QMessageBox::Cancel)->text()};
    };
    EXPECT_EQ(boutons(), (QStringList{u"&Oui"_s, u"&Non"_s, u"Annuler"_s})) << "built-in French";
    ASSERT_TRUE(Lang().Charge(u"espanol"_s));
    EXPECT_EQ(boutons().value(0), u"&Sí"_s);
    ASSERT_TRUE(Lang().Charge(u"english"_s));
    EXPECT_EQ(boutons(), (QStringList{u"&Yes"_s, u"&No"_s, u"Cancel"_s}));
    ResetGlobals(); // Qt's texts stay English, as the other tests expect them
}
