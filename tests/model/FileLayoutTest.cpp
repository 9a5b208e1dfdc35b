/*
 * Pins the binary format of saved races: expected bytes are built by hand and compared with what
 * the model writes, and bytes are read back into fresh objects. A field is a 32-bit tag, a 32-bit
 * length and its data; a tag of -1 ends a section, and an object opens with a base section that
 * has its own end mark. Literal bytes are needed because a round trip alone would not notice a
 * change made alike in writer and reader.
 */
#include "fakes/RaceFixture.h"
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"
#include "support/Stream_.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class FileLayout : public testing::Test
{
protected:
    // New pilots take their Ids from a shared counter, so without the reset the bytes would depend
    // on the tests run before.
    void SetUp() override { ResetGlobals(); }
};

template <typename T> QByteArray Saved(const T& object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.SaveToStream(buffer);
    return buffer.data();
}

// The bytes come by value because QBuffer needs a modifiable array to point at. The position check
// catches a reader that leaves part of the object unread.
template <typename T> void LoadInto(T& object, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    object.LoadFromStream(buffer);
    EXPECT_EQ(buffer.pos(), bytes.size()) << "the reader stops at the last end mark";
}

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Copies the value as it lies in memory, which matches literals such as 04000000 on a
// little-endian host.
QByteArray Int(std::int32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

QByteArray Ints(std::initializer_list<std::int32_t> values)
{
    QByteArray bytes;
    for (const std::int32_t value : values)
        bytes += Int(value);
    return bytes;
}

QByteArray Real(double value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 8);
}

// 84 bytes are 21 integers: 4 of the base section, 3 for each of the four race fields, 3 for the
// empty category list, then the end marks of the list and of the race.
TEST_F(FileLayout, EmptyRaceIsItsFixedEightyFourBytes)
{
    TCourse course;
    EXPECT_EQ(course.ToBytes().toHex(), Hex("00000000"
                                            "04000000"
                                            "00000000"
                                            "ffffffff" // base section
                                            "00000000"
                                            "04000000"
                                            "00000000" // Reserve
                                            "01000000"
                                            "04000000"
                                            "00000000" // TempsMiniParTour
                                            "02000000"
                                            "04000000"
                                            "00000000" // LongueurPiste
                                            "03000000"
                                            "04000000"
                                            "00000000" // categories follow
                                            "01000000"
                                            "04000000"
                                            "00000000"
                                            "ffffffff" // no category
                                            "ffffffff")
                                            .toHex());
}

TEST_F(FileLayout, ObjectSizesOfTheFormat)
{
    TCourse course;
    course.Categories.NouvelleCategorie()->Libelle = u"A"_s;
    EXPECT_EQ(course.ToBytes().size(), 221);

    TPilote pilote;
    // The 38 integers of an empty pilot make 152 bytes. The two texts set next add their 8
    // characters and 8 more bytes.
    EXPECT_EQ(Saved(pilote).size(), 152);
    pilote.Frequences = {u"27.145"_s};
    pilote.LapZIds = {u"12"_s};
    EXPECT_EQ(Saved(pilote).size(), 168);
}

TEST_F(FileLayout, PiloteFieldsInTheirFixedOrder)
{
    TPilote pilote;
    pilote.Id = 12;
    pilote.NomPilote = u"Zoé"_s;
    pilote.Club = u"C"_s;
    pilote.Photo = 5;
    const QByteArray bytes = Saved(pilote);
    // Tags do not run in numeric order: Id has tag 8 but comes first. The length of a text field
    // includes its 4-byte character count, so the name gives 7, then 3, then three bytes, é being
    // the single byte E9.
    const QByteArray expected = Ints({0, 4, 0, -1, 8, 4, 12, 1, 7, 3}) + "Zo\xe9" +
                                Ints({7, 4, 0, 2, 4, 0, 3, 4, 0, 9, 4, 0, 5, 4, 0}) +
                                Ints({6, 4, 0, 10, 4, 0, 4, 5, 1}) + "C" + Ints({12, 4, 5, -1});
    EXPECT_EQ(bytes.toHex(), expected.toHex());
}

TEST_F(FileLayout, RoundResultsGroup)
{
    TManche manche;
    manche.SetPilotes({u"4"_s, u"9"_s});
    manche.FreqIndex = {u"1"_s, u"0"_s};
    manche.Tours = {3, 0};
    manche.TempsTotal = {0.5, 0.25};
    manche.MeilleurTour = {0.125, 1.0 / 24};
    manche.TempsParTour = {{0.1, 0.2, 0.3}, {}};
    const QByteArray bytes = Saved(manche);
    // The length 4 after tag 5 covers just the count of 2 pilots; their results follow untagged. A
    // pilot gives laps, total, best lap, then as many lap times as laps: three for the first, none
    // for the second.
    const QByteArray results = Int(5) + Int(4) + Int(2) + Int(3) + Real(0.5) + Real(0.125) +
                               Real(0.1) + Real(0.2) + Real(0.3) + Int(0) + Real(0.25) +
                               Real(1.0 / 24) + Int(-1);
    EXPECT_TRUE(bytes.endsWith(results)) << bytes.toHex().toStdString();
    // The pilots group is built alike: count 2, then the Id and frequency index pairs 4,1 and 9,0.
    const QByteArray pairs = Int(3) + Int(4) + Int(2) + Int(4) + Int(1) + Int(9) + Int(0);
    EXPECT_TRUE(bytes.contains(pairs));
}

TEST_F(FileLayout, EmptySeriesHasEmptyGroupsAndAnEmptyRoundList)
{
    TSerie serie;
    serie.Libelle = u"S"_s;
    // Tag 5 is a one-byte flag here but the results group in a round, so a tag has its meaning
    // within one object type. Tag 4 announces the rounds, whose list is a section of its own: the
    // first closing -1 ends that list, the second the series.
    const QByteArray expected = Hex("0000000004000000"
                                    "00000000ffffffff") +
                                Int(2) + Int(5) + Int(1) + "S" + Int(5) + Int(1) +
                                QByteArray(1, '\1') + Int(3) + Int(4) + Int(0) + Int(4) + Int(4) +
                                Int(0) + Int(1) + Int(4) + Int(0) + Int(-1) + Int(-1);
    EXPECT_EQ(Saved(serie).toHex(), expected.toHex());
}

TEST_F(FileLayout, RichRaceReadsBackToTheSameBytes)
{
    const QByteArray bytes = RichRace()->ToBytes();
    TCourse course;
    LoadInto(course, bytes);
    EXPECT_EQ(course.ToBytes().toHex(), bytes.toHex());

    // Equal bytes would also come from a field that is never written, so values are checked
    // against the fixture's as well.
    const TCategorie& miniZ = *course.Categories[0];
    EXPECT_EQ(miniZ.Libelle, u"Mini-Z 1/28 élite"_s);
    EXPECT_EQ(miniZ.Piste, u"tracks/salle des fêtes.trk"_s);
    EXPECT_EQ(miniZ.MethodeCalcul, 1);
    EXPECT_EQ(miniZ.NbMeilleuresManches, 3);
    EXPECT_FALSE(miniZ.Pilotes.Deplie);
    EXPECT_EQ(miniZ.Pilotes[0]->NomPilote, u"Zoé Lefèvre"_s);
    EXPECT_EQ(miniZ.Pilotes[0]->Club, u"RC Club €"_s);
    EXPECT_EQ(miniZ.Pilotes[0]->Frequences, QStringList({u"27.145"_s, u"40.665"_s}));
    const TManche& manche = *miniZ.Series[0]->Manches[0];
    EXPECT_EQ(manche.Pilotes, miniZ.Series[0]->Pilotes);
    EXPECT_EQ(manche.FreqIndex, QStringList({u"1"_s, u"0"_s, u"0"_s}));
    EXPECT_EQ(manche.TempsParTour[2], TTimeArray({0.0005, 0.00041}));
    EXPECT_TRUE(manche.Terminee);
    EXPECT_TRUE(course.Categories[1]->Finale);
    EXPECT_EQ(course.LongueurPiste, 42);
    EXPECT_EQ(course.Reserve, 3);
}

TEST_F(FileLayout, LapTargetIsNotKept)
{
    TLstManches manches;
    manches.NouvelleManche()->NbTours = 12;
    TLstManches lues;
    LoadInto(lues, Saved(manches));
    ASSERT_EQ(lues.Count(), 1);
    EXPECT_EQ(lues[0]->NbTours, 0) << "a round read back starts without a lap target";
}

// The fields of a round written in another order than the usual one read the same.
TEST_F(FileLayout, TagsAreAcceptedInAnyOrder)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TMemObject().SaveToStream(buffer);
    WriteIntField(buffer, 6, 7);  // Duree
    WriteByteField(buffer, 4, 1); // Terminee before the pilots
    // The count is the value of the field; the laps and the three times after it are raw data.
    // Coming before the pilots, they require that reading the pilots does not clear results
    // already loaded.
    WriteIntField(buffer, 5, 1);  // results before the pilots
    WriteInt(buffer, 1);
    WriteDouble(buffer, 0.5);
    WriteDouble(buffer, 0.5);
    WriteDouble(buffer, 0.5);
    WriteIntField(buffer, 3, 1); // pilots
    WriteInt(buffer, 8);
    WriteInt(buffer, 2);
    WriteStrField(buffer, 2, u"Manche N°1"_s);
    WriteEndMark(buffer);

    TManche manche;
    LoadInto(manche, buffer.data());
    EXPECT_EQ(manche.Libelle, u"Manche N°1"_s);
    EXPECT_EQ(manche.Duree, 7);
    EXPECT_TRUE(manche.Terminee);
    EXPECT_EQ(manche.Pilotes, QStringList{u"8"_s});
    EXPECT_EQ(manche.FreqIndex, QStringList{u"2"_s});
    EXPECT_EQ(manche.TempsParTour, TTpsParTour({{0.5}}));
}

TEST_F(FileLayout, UnknownBaseFieldIsSkipped)
{
    TPilote pilote;
    pilote.NomPilote = u"Paul"_s;
    QByteArray bytes = Saved(pilote);
    // Offset 12 is just before the end mark of the base section, after its three integers. The
    // reader has to step over the 6 data bytes by the length, or it would take letters for the
    // next tag.
    bytes.insert(12, Int(9) + Int(6) + QByteArray("abcdef"));
    TPilote lu;
    LoadInto(lu, bytes);
    EXPECT_EQ(lu.NomPilote, u"Paul"_s);
}

TEST_F(FileLayout, CategoryKeepsItsSettingsPilotsAndSeries)
{
    auto course = RichRace();
    const TCategorie& source = *course->Categories[0];
    TCategorie lue;
    LoadInto(lue, Saved(source));
    EXPECT_EQ(lue.Piste, source.Piste);
    EXPECT_EQ(lue.MethodeCalcul, source.MethodeCalcul);
    EXPECT_EQ(lue.NbMeilleuresManches, source.NbMeilleuresManches);
    ASSERT_EQ(lue.Pilotes.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lue.Pilotes[i]->Id, source.Pilotes[i]->Id);
    ASSERT_EQ(lue.Series.Count(), 2);
    EXPECT_EQ(lue.Series[0]->Manches.Count(), 2);
    EXPECT_FALSE(lue.Series[0]->Deplie);
    EXPECT_EQ(Saved(lue), Saved(source));
}

TEST_F(FileLayout, InconsistentRoundIsWrittenSoThatItReadsBack)
{
    TManche manche;
    // The lists are set directly, not through SetPilotes, so they disagree: two pilots, one lap
    // count of 2, one lap time. The lap count rules the number of times written, hence the 0.0
    // after 0.1; the second pilot gets 0 laps and no times.
    manche.Pilotes = {u"1"_s, u"2"_s};
    manche.FreqIndex = {u"0"_s, u"0"_s};
    manche.Tours = {2};
    manche.TempsParTour = {{0.1}};
    TManche lue;
    LoadInto(lue, Saved(manche));
    EXPECT_EQ(lue.Tours, TIntArray({2, 0}));
    EXPECT_EQ(lue.TempsParTour, TTpsParTour({{0.1, 0.0}, {}}));
    EXPECT_EQ(lue.MeilleurTour[1], TManche::PasDeMeilleurTour);
}

} // namespace
