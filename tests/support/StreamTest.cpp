/*
 * Checks the binary format in both directions, against exact bytes and by reading back what was
 * written. A field is a tag, a block length and that many bytes of payload, with integers stored
 * as 32-bit little-endian; an end mark closes the sequence. Readers take the tag first, then
 * either read the field or skip its block, so the stream position must sit just after the tag when
 * a field reader is called. Damaged input must raise EStreamError with a position.
 */
#include "support/Stream_.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs one writer on an empty in-memory device and returns what it produced, so each case can be
// compared byte for byte.
QByteArray Written(const std::function<void(QIODevice&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    write(buffer);
    return buffer.data();
}

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(Stream, FieldsHaveTheirExactBytes)
{
    struct TCase
    {
        const char* name;
        std::function<void(QIODevice&)> write;
        QByteArray expected;
    };
    // The block length covers the payload but not the tag or the length itself. For the string abc
    // it is 4 bytes of character count plus 3 of text, 7 in all.
    const TCase cases[] = {
        {"int field", [](QIODevice& s) { WriteIntField(s, 6, 5); },
         Hex("06000000 04000000 05000000")},
        {"byte field", [](QIODevice& s) { WriteByteField(s, 4, true); },
         Hex("04000000 01000000 01")},
        {"empty string field", [](QIODevice& s) { WriteStrField(s, 0, QString()); },
         Hex("00000000 04000000 00000000")},
        {"string field", [](QIODevice& s) { WriteStrField(s, 2, u"abc"_s); },
         Hex("02000000 07000000 03000000 616263")},
        {"empty list field", [](QIODevice& s) { WriteStringsField(s, 3, {}); },
         Hex("03000000 04000000 00000000")},
        {"list field",
         [](QIODevice& s) {
             // The length 0e is 14: 4 for the item count, then 4 + 1 for each of the two strings.
             // The é takes a single byte, e9, not its two UTF-8 bytes.
             WriteStringsField(s, 3, {u"a"_s, u"é"_s});
         },
         Hex("03000000 0e000000 02000000 01000000 61 01000000 e9")},
        {"end mark", [](QIODevice& s) { WriteEndMark(s); }, Hex("ffffffff")},
        {"negative int", [](QIODevice& s) { WriteInt(s, -2); }, Hex("feffffff")},
        {"double", [](QIODevice& s) { WriteDouble(s, 1.0); }, Hex("000000000000f03f")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.write).toHex(), c.expected.toHex()) << c.name;
}

TEST(Stream, LongStringBlockCoversItsLength)
{
    const QByteArray bytes = Written([](QIODevice& s) { WriteStrField(s, 1, QString(300, u'x')); });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadTag(buffer), 1);
    // 300 characters plus the 4-byte count in front of them.
    EXPECT_EQ(ReadBlockLength(buffer), 304);
}

TEST(Stream, FieldsReadBackInOrder)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteIntField(buffer, 6, -123456);
    EXPECT_EQ(buffer.pos(), 12);
    WriteStrField(buffer, 2, u"Café"_s);
    // The string field takes 4 for the tag, 4 for the block length, 4 for the character count and
    // 4 for the text.
    EXPECT_EQ(buffer.pos(), 12 + 16);
    WriteStringsField(buffer, 7, {u"x"_s, QString(), u"yz"_s});
    WriteByteField(buffer, 4, 0);
    WriteDouble(buffer, 0.125);
    WriteEndMark(buffer);

    buffer.seek(0);
    std::int32_t number = 0;
    QString text;
    // The starting values differ from the written ones, so a reader that left its target alone, or
    // added to the list instead of replacing it, would be noticed.
    QStringList list{u"stale"_s};
    std::uint8_t flag = 9;
    EXPECT_EQ(ReadTag(buffer), 6);
    ReadIntField(buffer, number);
    EXPECT_EQ(ReadTag(buffer), 2);
    ReadStrField(buffer, text);
    EXPECT_EQ(ReadTag(buffer), 7);
    ReadStringsField(buffer, list);
    EXPECT_EQ(ReadTag(buffer), 4);
    ReadByteField(buffer, flag);
    EXPECT_EQ(ReadDouble(buffer), 0.125);
    EXPECT_EQ(ReadTag(buffer), EndMark);

    EXPECT_EQ(number, -123456);
    EXPECT_EQ(text, u"Café"_s);
    EXPECT_EQ(list, (QStringList{u"x"_s, QString(), u"yz"_s}));
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(buffer.atEnd());
}

TEST(Stream, FixedFieldOfAnotherLengthIsSkippedAndValueKept)
{
    QBuffer buffer;
    // Field 6 announces 8 bytes and field 9 only 1, while an int needs 4. Both blocks must be
    // skipped by their announced length, or the last read would not land on tag 5.
    buffer.setData(Hex("06000000 08000000 0100000002000000 09000000 01000000 07 05000000"));
    buffer.open(QIODevice::ReadOnly);
    std::int32_t value = 77;
    ASSERT_EQ(ReadTag(buffer), 6);
    ReadIntField(buffer, value);
    EXPECT_EQ(value, 77);
    ASSERT_EQ(ReadTag(buffer), 9);
    ReadIntField(buffer, value);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(ReadTag(buffer), 5);
}

TEST(Stream, DamagedDataRaisesAnErrorWithItsPosition)
{
    struct TCase
    {
        const char* name;
        QByteArray bytes;
        std::function<void(QIODevice&)> read;
        // Offset where the failing read began, not where the data ran out. For the list cut inside
        // a string it is 4 for the count, 4 + 1 for the first string and 4 for the second length,
        // which makes 13.
        qint64 position;
    };
    const auto readInt = [](QIODevice& s) { ReadInt(s); };
    const auto readStr = [](QIODevice& s) { ReadStr(s); };
    const auto readList = [](QIODevice& s) {
        QStringList list;
        ReadStrings(s, list);
    };
    const auto readIntField = [](QIODevice& s) {
        ReadTag(s);
        std::int32_t v = 0;
        ReadIntField(s, v);
    };
    const auto skip = [](QIODevice& s) {
        ReadTag(s);
        SkipBlock(s);
    };
    // Lengths and counts are checked before use. The oversized list count is followed by a valid
    // empty string, yet the error is expected at 4, before any item is read.
    const TCase cases[] = {
        {"empty stream", QByteArray(), readInt, 0},
        {"integer cut", Hex("0100"), readInt, 0},
        {"string cut", Hex("05000000 6162"), readStr, 4},
        {"string length beyond the end", Hex("ffffff7f 61"), readStr, 4},
        {"negative string length", Hex("feffffff"), readStr, 4},
        {"list count beyond the end", Hex("00000010 00000000"), readList, 4},
        {"negative list count", Hex("ffffffff"), readList, 4},
        {"list cut inside a string", Hex("02000000 01000000 61 05000000"), readList, 13},
        {"int payload cut", Hex("06000000 04000000 0500"), readIntField, 8},
        {"block length beyond the end", Hex("09000000 10000000 00"), skip, 8},
        {"negative block length", Hex("09000000 f8ffffff"), skip, 8},
        {"mismatched length beyond the end", Hex("06000000 20000000"), readIntField, 8},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            c.read(buffer);
            // Reached only when the read did not throw; without it a damaged input that was
            // accepted would pass unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EStreamError& error) {
            EXPECT_EQ(error.Position(), c.position) << c.name << ": " << error.what();
        }
    }
}

TEST(Stream, SectionReaderEndsOnTruncatedData)
{
    QBuffer full;
    full.open(QIODevice::ReadWrite);
    WriteIntField(full, 1, 10);
    WriteStrField(full, 2, u"abc"_s);
    WriteStringsField(full, 3, {u"d"_s});
    WriteEndMark(full);
    const QByteArray bytes = full.data();

    // Tries every proper prefix, including the empty one. The full data is left out because its
    // end mark stops the loop normally; any shorter prefix must throw, even when the cut falls
    // exactly between two fields.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        QBuffer buffer;
        buffer.setData(bytes.left(cut));
        buffer.open(QIODevice::ReadOnly);
        EXPECT_THROW(
            {
                for (std::int32_t tag = ReadTag(buffer); tag != EndMark; tag = ReadTag(buffer))
                    SkipBlock(buffer);
            },
            EStreamError)
            << "cut at " << cut;
    }
}

} // namespace
