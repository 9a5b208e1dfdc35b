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

TEST(Ansi, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(ToAnsi(u"a中b"_s), QByteArray("a?b"));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_EQ(ToAnsi(QString(QChar(0x0080))), QByteArray("?"));
}

} // namespace
