/*
 * Exercises the binary form of streamed objects and the ownership rules of the two list types,
 * using memory buffers and a live-object counter. A sample class writes the base section and then
 * its own, each closed by an end mark, and reads them back in that same order. The list tests then
 * compare the number of living objects with the number of slots after each operation.
 */
#include "support/Lst_.h"
#include "support/Mem_.h"
#include "support/Stream_.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A two-level object as the race classes build them: base section, then its own section.
class TSample : public TMemObject
{
public:
    std::int32_t number = 0;

    void SaveToStream(QIODevice& stream) const override
    {
        TMemObject::SaveToStream(stream);
        WriteIntField(stream, 1, number);
        WriteEndMark(stream);
    }
    void LoadFromStream(QIODevice& stream) override
    {
        TMemObject::LoadFromStream(stream);
        // The loop stops at this level's own end mark; the base call above has already consumed
        // the first one.
        for (std::int32_t tag = ReadTag(stream); tag != EndMark; tag = ReadTag(stream))
            if (tag == 1)
                ReadIntField(stream, number);
    }
};

// Counts the objects alive, to see what a list frees.
class TCounted
{
public:
    explicit TCounted(int& alive)
        : alive_(alive)
    {
        ++alive_;
    }
    ~TCounted() { --alive_; }

private:
    int& alive_;
};

TEST(MemObject, SavesAndLoadsEachLevel)
{
    TSample saved;
    saved.SetNom(u"Série é"_s);
    saved.number = 42;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    saved.SaveToStream(buffer);
    // Writing left the position at the end, so reading needs a rewind.
    buffer.seek(0);
    TSample loaded;
    loaded.LoadFromStream(buffer);
    EXPECT_EQ(loaded.Nom(), saved.Nom());
    EXPECT_EQ(loaded.number, 42);
    // Reaching the end shows that both end marks were consumed.
    EXPECT_TRUE(buffer.atEnd());
}

TEST(MemObject, EmptyNameIsATagZeroWithBlockLengthFour)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TMemObject().SaveToStream(buffer);
    // Little-endian words: tag 0, block length 4, a zero text length filling those four bytes,
    // then the end mark, -1.
    EXPECT_EQ(buffer.data(), QByteArray::fromHex("00000000 04000000 00000000 ffffffff"));
}

TEST(MemObject, BaseSectionSkipsUnknownTags)
{
    QBuffer buffer;
    // Tag 9 announces six bytes, which are skipped. Tag 0 announces five: the length 1 and the
    // letter 5a, "Z". The two end marks close the base section and an empty derived one.
    buffer.setData(QByteArray::fromHex(
        "09000000 06000000 010203040506 00000000 05000000 01000000 5a ffffffff ffffffff"));
    buffer.open(QIODevice::ReadOnly);
    TSample loaded;
    loaded.LoadFromStream(buffer);
    EXPECT_EQ(loaded.Nom(), u"Z"_s);
    EXPECT_TRUE(buffer.atEnd());
}

TEST(LstObject, OwnsAndFreesItsItems)
{
    int alive = 0;
    {
        TLstObject<TCounted> list;
        list.Add(std::make_unique<TCounted>(alive));
        list.Add(nullptr);
        list.Add(std::make_unique<TCounted>(alive));
        // The null entry occupies slot 1, so the second object sits at index 2.
        TCounted* third = list.Get(2);
        list.Add(std::make_unique<TCounted>(alive));
        EXPECT_EQ(alive, 3);

        list.RemoveObject(third);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.Count(), 3);

        TCounted outsider(alive);
        // An object the list does not hold is neither freed nor removed.
        list.RemoveObject(&outsider);
        EXPECT_EQ(list.Count(), 3);

        list.DeleteObject(0);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Get(0), nullptr);

        list.Clear();
        // The survivor is the outsider on the stack.
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(list.Count(), 0);
        // One item stays in the list so that its destructor has something to free.
        list.Add(std::make_unique<TCounted>(alive));
    }
    EXPECT_EQ(alive, 0);
}

TEST(LstRecord, HoldsTypeOneRecordsOnly)
{
    TLstRecord times(1);
    EXPECT_EQ(times.AddRecord(1, 2), 0);
    EXPECT_EQ(times.AddValue(0.5), 1);
    EXPECT_EQ(times.Get(0).low, 1);
    EXPECT_EQ(times.Get(0).high, 2);
    EXPECT_EQ(times.Value(1), 0.5);
    times.Clear();
    EXPECT_EQ(times.Count(), 0);

    TLstRecord other(2);
    try {
        other.AddRecord(1, 2);
        ADD_FAILURE() << "no error";
    } catch (const ETypeRecordError& error) {
        EXPECT_STREQ(error.what(), "LstRecord Type incorrect");
    }
    EXPECT_EQ(other.Count(), 0);
}

} // namespace
