#include "fakes/TestGlobals.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "windows/FGuide.h"
#include "windows/UGuide.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Shipped = QString::fromUtf8(KORV_DATA_DIR);

QString Lit(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList Captures(const QString& texte, const QString& motif)
{
    QStringList trouves;
    const QRegularExpression expression(motif);
    for (auto it = expression.globalMatch(texte); it.hasNext();)
        trouves << it.next().captured(1);
    return trouves;
}

// The tour's picture files the guide's copies were taken from: "LANG-NN-NAME.png" for each
// line of the index kept with them, as "LANG-NAME.png".
QSet<QString> ImagesDeLaVisite()
{
    QSet<QString> images;
    const QRegularExpression ligne(u"^([a-z]{2})-\\d+-([^\\t]+)\\t.+$"_s);
    for (const QString& texte :
         Lit(Shipped + u"guide/pictures/index.txt"_s).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch lu = ligne.match(texte);
        if (lu.hasMatch())
            images.insert(lu.captured(1) + u'-' + lu.captured(2));
    }
    return images;
}

class GuideTest : public testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

// Each language's page: its links lead to an anchor of the page or to a shipped file, every
// picture is one the tour made in that language, and the three pages hold the same sections.
TEST_F(GuideTest, EveryLinkAndPictureOfTheGuideResolvesInEachLanguage)
{
    const QSet<QString> visite = ImagesDeLaVisite();
    ASSERT_FALSE(visite.isEmpty());
    QStringList sectionsFrancaises;
    for (const QString& langue : {TLang::Francais(), u"english"_s, u"espanol"_s}) {
        const QString code = CodeLangue(langue);
        SCOPED_TRACE(code.toStdString());
        const QString page = PageGuide(Shipped, langue);
        EXPECT_TRUE(page.endsWith(u"guide/"_s + code + u"/index.html"_s));
        const QString html = Lit(page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();

        const QStringList ancres = Captures(html, u"<a name=\"([^\"]+)\""_s);
        const QStringList liens = Captures(html, u"href=\"([^\"]+)\""_s);
        ASSERT_GT(liens.size(), 10);
        for (const QString& lien : liens) {
            SCOPED_TRACE(lien.toStdString());
            EXPECT_TRUE(QUrl(lien).scheme().isEmpty()) << "the guide is read offline";
            if (lien.startsWith(u'#'))
                EXPECT_TRUE(ancres.contains(lien.mid(1)));
            else
                EXPECT_TRUE(QFileInfo::exists(QFileInfo(page).dir().filePath(lien)));
        }

        const QStringList images = Captures(html, u"<img src=\"([^\"]+)\""_s);
        ASSERT_GT(images.size(), 5);
        for (const QString& image : images) {
            SCOPED_TRACE(image.toStdString());
            const QString nom = QFileInfo(image).fileName();
            EXPECT_TRUE(nom.startsWith(code + u'-'));
            EXPECT_TRUE(visite.contains(nom)) << "not a picture of the tour";
            EXPECT_FALSE(QImage(QFileInfo(page).dir().filePath(image)).isNull());
        }

        if (sectionsFrancaises.isEmpty())
            sectionsFrancaises = ancres;
        EXPECT_EQ(ancres, sectionsFrancaises) << "a translation misses a section";
    }
}

// Help > User guide shows the page of the language in force, as shipped beside the program,
// with its pictures and style sheet loaded.
TEST_F(GuideTest, TheGuideWindowShowsTheShippedPageOfTheLanguageInForce)
{
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    const struct
    {
        QString langue;
        QString titre;
    } cas[] = {{TLang::Francais(), u"Guide de l'utilisateur de Korv"_s},
               {u"english"_s, u"Korv user guide"_s},
               {u"espanol"_s, u"Guía del usuario de Korv"_s}};
    TFrmGuide guide(nullptr);
    for (const auto& un : cas) {
        SCOPED_TRACE(un.langue.toStdString());
        if (un.langue != TLang::Francais()) {
            ASSERT_TRUE(Lang().Charge(un.langue));
        }
        guide.Montre();
        const QString source = guide.Texte().source().toLocalFile();
        EXPECT_EQ(source, PageGuide(Chemin().DossierFournis(), un.langue));
        EXPECT_EQ(guide.Texte().documentTitle(), un.titre);
        for (const QString& image : Captures(Lit(source), u"<img src=\"([^\"]+)\""_s)) {
            const QVariant chargee =
                guide.Texte().loadResource(QTextDocument::ImageResource, QUrl(image));
            EXPECT_FALSE(chargee.isNull()) << image.toStdString();
        }
        // The title is drawn in the style sheet's colour: the sheet is applied, not only found.
        const QTextBlock titre = guide.Texte().document()->firstBlock();
        ASSERT_TRUE(titre.begin() != titre.end());
        EXPECT_EQ(titre.begin().fragment().charFormat().foreground().color(),
                  QColor(0x1f, 0x5f, 0xa8));
    }
}

} // namespace
