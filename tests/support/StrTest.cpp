/*
 * Pins down the edge cases of the string helpers with small literal inputs. Positions and field
 * numbers count from 1, and a position of 0 means not found. Requests outside the text give an
 * empty or shortened string rather than an error. The integer readers differ in what they do with
 * text that is not a number: zero, a given default or an exception.
 */
#include "support/Str_.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TFieldCase
{
    QString text;
    QString sep;
    int n;
    QString expected;
};

TEST(Str, FieldCutsAtTheNthSeparator)
{
    // A field past the last one is empty, and text without the separator is entirely field 1. The
    // separator may be longer than one character: a::b::c cut at :: has b as its field 2.
    const TFieldCase cases[] = {
        {u"a;b;c"_s, u";"_s, 1, u"a"_s},
        {u"a;b;c"_s, u";"_s, 2, u"b"_s},
        {u"a;b;c"_s, u";"_s, 3, u"c"_s},
        {u"a;b;c"_s, u";"_s, 4, u""_s},
        {u"abc"_s, u";"_s, 1, u"abc"_s},
        {u"abc"_s, u";"_s, 2, u""_s},
        {u"Manche N°3"_s, u"°"_s, 1, u"Manche N"_s},
        {u"a;;c"_s, u";"_s, 2, u""_s},
        {u"a::b::c"_s, u"::"_s, 2, u"b"_s},
        {u""_s, u";"_s, 1, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Field(c.text, c.sep, c.n), c.expected) << c.text.toStdString() << " " << c.n;
}

TEST(Str, PosNCountsOverlappingOccurrences)
{
    EXPECT_EQ(PosN(u"a;b;c"_s, u";"_s, 2), 4);
    EXPECT_EQ(PosN(u"a;b;c"_s, u";"_s, 3), 0);
    // Matches may overlap: aa is found in aaaa at 1, 2 and 3.
    EXPECT_EQ(PosN(u"aaaa"_s, u"aa"_s, 3), 3);
    EXPECT_EQ(PosN(u"x_y_z"_s, u"_"_s, 2), 4);
    EXPECT_EQ(CountOf(u"aaaa"_s, u"aa"_s), 3);
    EXPECT_EQ(CountOf(u"a_b_"_s, u"_"_s), 2);
    EXPECT_EQ(CountOf(u"abc"_s, u"x"_s), 0);
}

TEST(Str, SubstringsAreSafeAtEveryBound)
{
    // A negative count drops characters from the end: 6 - 2 leaves 4.
    EXPECT_EQ(LeftStr(u"abcdef"_s, -2), u"abcd"_s);
    EXPECT_EQ(LeftStr(u"abcdef"_s, 10), u"abcdef"_s);
    EXPECT_EQ(LeftStr(u"abcdef"_s, -6), u""_s);
    EXPECT_EQ(LeftStr(u"abcdef"_s, 0), u""_s);
    EXPECT_EQ(RightFrom(u"abcdef"_s, 0), u"abcdef"_s);
    EXPECT_EQ(RightFrom(u"abcdef"_s, 3), u"cdef"_s);
    EXPECT_EQ(RightFrom(u"abcdef"_s, 7), u""_s);
    EXPECT_EQ(MidStr(u"abcdef"_s, 2, 3), u"bcd"_s);
    EXPECT_EQ(MidStr(u"abcdef"_s, 5, 10), u"ef"_s);
    EXPECT_EQ(MidStr(u"abcdef"_s, 7, 1), u""_s);
    EXPECT_EQ(MidStr(u"abcdef"_s, 2, 0), u""_s);
    EXPECT_EQ(MidStr(u""_s, 1, 3), u""_s);
}

TEST(Str, NumbersAreReadStrictlyAndTolerantly)
{
    EXPECT_EQ(FieldInt(u" 1022;texte"_s, u";"_s, 1), 1022);
    EXPECT_DOUBLE_EQ(FieldFloat(u"27.145;x"_s, u";"_s, 1), 27.145);
    EXPECT_DOUBLE_EQ(FieldFloat(u"x;27,5"_s, u";"_s, 2), 27.5);
    // A space before the number is accepted, but one after it makes the field read as 0.
    EXPECT_EQ(FieldFloat(u"12 ;x"_s, u";"_s, 1), 0);
    EXPECT_EQ(FieldFloat(u"abc"_s, u";"_s, 1), 0);
    EXPECT_EQ(FieldFloat(u""_s, u";"_s, 1), 0);
    // Decimals are rounded rather than cut, and a value too large for an int stops at the largest
    // one.
    EXPECT_EQ(FieldInt(u"2.5"_s, u";"_s, 1), 3);
    EXPECT_EQ(FieldInt(u"-7.6"_s, u";"_s, 1), -8);
    EXPECT_EQ(FieldInt(u"1e30"_s, u";"_s, 1), 2147483647);

    EXPECT_EQ(StrToIntOrZero(u""_s), 0);
    EXPECT_EQ(StrToIntOrZero(u"   "_s), 0);
    EXPECT_EQ(StrToIntOrZero(u" 42 "_s), 42);
    // Blank text counts as zero, but text with a stray character throws; StrToIntDef returns its
    // default instead.
    EXPECT_THROW(StrToIntOrZero(u"4x"_s), EConvertError);
    EXPECT_EQ(StrToIntDef(u" 42 "_s, -1), 42);
    EXPECT_EQ(StrToIntDef(u"4x"_s, -1), -1);
    EXPECT_EQ(StrToIntDef(QString(), 0), 0);

    EXPECT_EQ(FloatToStrDot(27.145), u"27.145"_s);
    EXPECT_EQ(FloatToStrDot(-3), u"-3"_s);
}

TEST(Str, PaddingAndHexadecimal)
{
    EXPECT_EQ(IntToStrZeroPad(7, 2), u"07"_s);
    EXPECT_EQ(IntToStrZeroPad(123, 2), u"123"_s);
    EXPECT_EQ(IntToHexText(255), u"FF"_s);
    EXPECT_EQ(IntToHexText(10), u"0A"_s);
    EXPECT_EQ(IntToHexText(0), u"00"_s);
    EXPECT_EQ(IntToHexText(4096), u"1000"_s);
    // The digits are padded to an even count, so three digits become four.
    EXPECT_EQ(IntToHexText(0x123), u"0123"_s);
    EXPECT_EQ(IntToHexPad(10, 6), u"00000A"_s);
    EXPECT_EQ(HexToInt(u"1a"_s), 26);
    EXPECT_EQ(HexToInt(u"1A"_s), 26);
    // An invalid digit counts as 0 but still takes its place: 1 * 16 + 0 = 16.
    EXPECT_EQ(HexToInt(u"1z"_s), 16);
    EXPECT_EQ(HexToInt(u""_s), 0);
}

TEST(Str, ReplaceTrimAndSpaces)
{
    EXPECT_EQ(ReplaceFirst(u"a-b-c"_s, u"-"_s, u"+"_s), u"a+b-c"_s);
    EXPECT_EQ(ReplaceFirst(u"abc"_s, u"x"_s, u"+"_s), u"abc"_s);
    EXPECT_EQ(RemoveSpaces(u" a b  c "_s), u"abc"_s);
    EXPECT_EQ(TrimLeftSafe(u" \t ab "_s), u"ab "_s);
    EXPECT_EQ(TrimLeftSafe(u""_s), u""_s);
}

} // namespace
