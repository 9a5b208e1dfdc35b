#include "support/Ansi_.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Ansi, EveryByteRoundTrips)
{
    QByteArray all(256, '\0');
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = static_cast<char>(byte);
    const QString text = FromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text), all);
}

TEST(Ansi, AccentsAndSignsHaveTheirWindowsBytes)
{
    EXPECT_EQ(ToAnsi(u"°é€"_s), QByteArray("\xB0\xE9\x80"));
    EXPECT_EQ(FromAnsi("N\xB0"), u"N°"_s);
}

// Qt's codec of that name, where Qt has one (with ICU, as on Debian), reads every byte as the
// program's own table does: files read on Linux and on Windows give the same texts.
TEST(Ansi, EveryByteReadsAsTheSystemCodecReadsIt)
{
    QStringDecoder systeme("windows-1252");
    if (!systeme.isValid())
        GTEST_SKIP() << "this Qt has no windows-1252 codec (no ICU)";
    QByteArray all(256, '\0');
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = static_cast<char>(byte);
    EXPECT_EQ(FromAnsi(all), systeme.decode(all));
    EXPECT_EQ(FromAnsi("\x80\x8A\x9F"), u"€ŠŸ"_s);
}

TEST(Ansi, CharactersWithoutALetterOfTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(ToAnsi(u"a中b"_s), QByteArray("a?b"));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_EQ(ToAnsi(QString(QChar(0x0080))), QByteArray("?"));
}

// Names from all over Europe keep their letters: the closest ones Windows-1252 holds, accents it
// has kept, one letter for one letter where there is one.
TEST(Ansi, LettersOutsideTheCodePageBecomeTheClosestOnes)
{
    const struct
    {
        QString texte, proche;
    } cas[] = {
        {u"Łukasz Dvořák"_s, u"Lukasz Dvorák"_s},
        {u"Erdős Pál"_s, u"Erdos Pál"_s},
        {u"Đorđe Ćosić"_s, u"Dorde Cosic"_s},
        {u"Şükrü Ağaoğlu"_s, u"Sükrü Agaoglu"_s},
        {u"Ştefan Țăran"_s, u"Stefan Taran"_s},
        {u"Ærøskøbing Œuvre Škoda Žiga"_s, u"Ærøskøbing Œuvre Škoda Žiga"_s},
        {u"ǆ ﬁ ı Ħ"_s, u"dž fi i H"_s},
        {u"Jean‐Paul − 2"_s, u"Jean-Paul - 2"_s},
        // An accent typed apart from its letter is the composed letter, or nothing.
        {u"Zoe\u0301 q\u0301"_s, u"Zoé q"_s},
        {u"Дмитрий"_s, u"???????"_s},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(VersAnsi(c.texte), c.proche) << c.texte.toStdString();
        EXPECT_EQ(ToAnsi(c.texte), ToAnsi(c.proche)) << c.texte.toStdString();
        EXPECT_EQ(FromAnsi(ToAnsi(c.texte)), c.proche) << c.texte.toStdString();
        EXPECT_EQ(TientEnAnsi(c.texte), c.texte == c.proche) << c.texte.toStdString();
    }
}

} // namespace
