#include "support/ULang.h"

#include "support/Ansi_.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LangTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        lang.SetDossier(folder.path() + u"/Language/"_s);
        QDir(folder.path()).mkpath(u"language"_s);
    }
    void WriteLanguage(const QString& name, const QString& text)
    {
        QFile file(folder.path() + u"/language/"_s + name + u".txt"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToAnsi(text));
    }

    QTemporaryDir folder;
    TLang lang;
};

TEST_F(LangTest, EmptyTableGivesTheFallback)
{
    EXPECT_EQ(lang.Texte(1022, u"Fichier"_s), u"Fichier"_s);
}

TEST_F(LangTest, LinesGiveTheirFirstTranslation)
{
    lang.SetLignes({
        u"# comment"_s,
        u"1022;File"_s,
        u"16;Pilots;ignored"_s,
        u"17;Round"_s,
        u"17;Heat"_s,
        u"  18;  Points "_s,
        u"19 ;Never"_s,
        u"4.6;Rounded"_s,
        u""_s,
    });
    EXPECT_EQ(lang.Texte(1022, u"x"_s), u"File"_s);
    EXPECT_EQ(lang.Texte(16, u"x"_s), u"Pilots"_s);
    EXPECT_EQ(lang.Texte(17, u"x"_s), u"Round"_s);
    EXPECT_EQ(lang.Texte(18, u"x"_s), u"  Points "_s);
    EXPECT_EQ(lang.Texte(19, u"x"_s), u"x"_s);
    EXPECT_EQ(lang.Texte(5, u"x"_s), u"Rounded"_s);
}

TEST_F(LangTest, ChargeReadsWindowsFilesAndKeepsTheTableWhenMissing)
{
    WriteLanguage(u"english"_s, u"13;Séries\r\n14;Category\r\n"_s);
    ASSERT_TRUE(lang.Charge(u"english"_s));
    EXPECT_EQ(lang.Langue(), u"english"_s);
    EXPECT_EQ(lang.Texte(13, u"x"_s), u"Séries"_s);
    EXPECT_EQ(lang.Texte(14, u"x"_s), u"Category"_s);
    EXPECT_EQ(lang.Lignes().size(), 2);

    EXPECT_FALSE(lang.Charge(u"klingon"_s));
    EXPECT_EQ(lang.Langue(), u"english"_s);
    EXPECT_EQ(lang.Texte(14, u"x"_s), u"Category"_s);
}

// A language file that is a link to an endless device (reading it would never end) or a file far
// beyond any language is refused without reading it, and the table in force stays.
TEST_F(LangTest, FaultLanguageFileThatIsNoTextFileIsRefusedFast)
{
    WriteLanguage(u"english"_s, u"14;Category\r\n"_s);
    ASSERT_TRUE(lang.Charge(u"english"_s));
    const QString dossier = folder.path() + u"/language/"_s;
    QStringList noms{u"enorme"_s};
    {
        QFile enorme(dossier + u"enorme.txt"_s);
        ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
        ASSERT_TRUE(enorme.resize(qint64{64} << 20)); // sparse: nothing is written
    }
#ifndef Q_OS_WIN
    // A device that never ends; Windows has none a link can name.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, dossier + u"zero.txt"_s));
    noms << u"zero"_s;
#endif
    for (const QString& nom : noms) {
        SCOPED_TRACE(nom.toStdString());
        EXPECT_FALSE(lang.Charge(nom));
        EXPECT_EQ(lang.Langue(), u"english"_s);
        EXPECT_EQ(lang.Texte(14, u"x"_s), u"Category"_s);
    }
}

TEST_F(LangTest, FileNamesMatchWithoutRegardToCase)
{
    WriteLanguage(u"Espanol"_s, u"14;Categoría\n"_s);
    ASSERT_TRUE(lang.Charge(u"espanol"_s));
    EXPECT_EQ(lang.Texte(14, u"x"_s), u"Categoría"_s);
}

} // namespace

// The table keeps a line's text up to a further semicolon: a text of the shipped files that holds
// one would show cut.
TEST(ShippedLanguages, EveryTextReadsWhole)
{
    for (const QString& langue : {u"english"_s, u"espanol"_s}) {
        SCOPED_TRACE(langue.toStdString());
        QFile file(QString::fromUtf8(KORV_LANGUAGE_DIR) + langue + u".txt"_s);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lignes = FromAnsi(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        TLang lang;
        lang.SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
        ASSERT_TRUE(lang.Charge(langue));
        ASSERT_GT(lignes.size(), 100);
        QSet<int> vus;
        for (const QString& ligne : lignes) {
            if (ligne.startsWith(u'#'))
                continue;
            const qsizetype separateur = ligne.indexOf(u';');
            ASSERT_GT(separateur, 0) << ligne.toStdString();
            bool nombre = false;
            const int numero = ligne.left(separateur).toInt(&nombre);
            ASSERT_TRUE(nombre) << ligne.toStdString();
            if (vus.contains(numero))
                continue; // the first text of a number is the one shown
            vus.insert(numero);
            EXPECT_EQ(lang.Texte(numero, QString()), ligne.mid(separateur + 1))
                << "text " << numero;
        }
    }
}
