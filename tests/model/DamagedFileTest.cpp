/*
 * Feeds damaged race data to TCourse and checks that it is either refused with an error or loaded
 * as a consistent race. The damage comes from RichRace() bytes that are cut, overwritten with
 * extreme integers or changed at random, and from short hand-written streams that announce huge
 * sizes. Most of it goes through LoadDamaged, which sorts the outcome and examines each race that
 * loads. One test goes through a real file instead, to check the error and the race already open.
 */
#include "fakes/RaceFixture.h"
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"
#include "support/Stream_.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace Qt::StringLiterals;

namespace {

class DamagedFile : public testing::Test
{
protected:
    void SetUp() override { ResetGlobals(); }
};

// Refused means EStreamError and nothing else: another exception leaves LoadDamaged and fails the
// test.
enum class TOutcome { Refused, Loaded };

// Loads bytes as a race file. A race that loads must be a sound one: every round's results
// match its pilots, it can be ranked, and it saves and reads back to the same bytes.
TOutcome LoadDamaged(QByteArray bytes, const std::string& what)
{
    // The buffer works on the parameter itself, which is a copy owned by this function and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TCourse course;
    try {
        course.LoadFromStream(buffer);
    } catch (const EStreamError&) {
        return TOutcome::Refused;
    }
    for (const auto& categorie : course.Categories)
        for (const auto& serie : categorie->Series)
            for (const auto& manche : serie->Manches) {
                const auto pilotes = static_cast<std::size_t>(manche->Pilotes.size());
                EXPECT_EQ(manche->Tours.size(), pilotes) << what;
                EXPECT_EQ(manche->TempsParTour.size(), pilotes) << what;
                // Tours holds a lap count for each pilot, TempsParTour the times themselves: a
                // pilot with 12 laps must have 12 times.
                for (std::size_t i = 0; i < manche->Tours.size(); ++i)
                    EXPECT_EQ(manche->TempsParTour[i].size(),
                              static_cast<std::size_t>(manche->Tours[i]))
                        << what;
                // Ranks only after the size checks, and must place every pilot exactly as often as
                // the round has entries.
                manche->Classer();
                EXPECT_EQ(manche->Ordre.size(), pilotes) << what;
            }
    const QByteArray saved = course.ToBytes();
    TCourse reread;
    QBuffer again;
    // Must come before open(), because QBuffer ignores setData() once it is open.
    again.setData(saved);
    again.open(QIODevice::ReadOnly);
    // Outside any try block on purpose: a race that was accepted must be able to read its own
    // output, so a refusal here fails the test.
    reread.LoadFromStream(again);
    EXPECT_EQ(reread.ToBytes(), saved) << what;
    return TOutcome::Loaded;
}

// Positions just after every end mark: the boundaries between sections.
QList<qsizetype> SectionBoundaries(const QByteArray& bytes)
{
    QList<qsizetype> boundaries;
    // The mark is four 0xff bytes, the integer -1. One found at 10 gives the boundary 14, where
    // the search resumes. The search knows nothing of the structure, so a -1 stored as a value
    // counts as well.
    for (qsizetype at = bytes.indexOf("\xff\xff\xff\xff"); at >= 0;
         at = bytes.indexOf("\xff\xff\xff\xff", at + 4))
        boundaries.append(at + 4);
    return boundaries;
}

TEST_F(DamagedFile, CutFilesAreRefused)
{
    const QByteArray whole = RichRace()->ToBytes();
    const QList<qsizetype> boundaries = SectionBoundaries(whole);
    // Guards the test itself: were the mark no longer found, the list would be empty and the
    // boundary labels below meaningless.
    ASSERT_GT(boundaries.size(), 20);
    EXPECT_EQ(boundaries.last(), whole.size());
    // Every cut, not only those at a section boundary.
    for (qsizetype length = 0; length < whole.size(); ++length)
        EXPECT_EQ(LoadDamaged(whole.left(length), "cut at " + std::to_string(length)),
                  TOutcome::Refused)
            << "cut at " << length << (boundaries.contains(length) ? " (section boundary)" : "");
}

TEST_F(DamagedFile, CutFileOnDiskNamesTheFileAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cut.run"_s);
    const QByteArray whole = RichRace()->ToBytes();
    for (const qsizetype boundary : SectionBoundaries(whole)) {
        // The last boundary is the end of the file, so nothing would be cut and the race would
        // load.
        if (boundary == whole.size())
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(whole.left(boundary));
        file.close();
        TCourse course;
        course.NouvelleCategorie()->Libelle = u"open"_s;
        try {
            course.LoadFromFile(path);
            ADD_FAILURE() << "cut at " << boundary << " loads";
        } catch (const EFichier& error) {
            EXPECT_EQ(error.Path(), path);
        }
        // Stops the test here if the open race was lost, since Categories[0] is read next.
        ASSERT_EQ(course.Categories.Count(), 1);
        EXPECT_EQ(course.Categories[0]->Libelle, u"open"_s);
    }
    EXPECT_EQ(BankPilotes().Count(), 0);
}

// Every 4 bytes of the file in turn take an absurd value: counts, lengths and tags alike.
TEST_F(DamagedFile, AbsurdIntegersAnywhereAreRefusedOrLoadSoundly)
{
    const QByteArray whole = RichRace()->ToBytes();
    // The lowest value is written as a subtraction so that each literal fits in an int.
    const std::int32_t absurd[] = {2147483647, -2147483647 - 1, -1, -2, 65536, 1000, 0};
    int loaded = 0;
    // Advances by one byte, not four, so the value also straddles two neighbouring fields. memcpy
    // accepts such unaligned positions.
    for (qsizetype at = 0; at + 4 <= whole.size(); ++at) {
        for (const std::int32_t value : absurd) {
            QByteArray bytes = whole;
            std::memcpy(bytes.data() + at, &value, 4);
            if (LoadDamaged(bytes, "at " + std::to_string(at) + " value " +
                                       std::to_string(value)) == TOutcome::Loaded)
                ++loaded;
        }
    }
    // Without a single load, the checks LoadDamaged makes on accepted races would never have run.
    EXPECT_GT(loaded, 0) << "some damage (a changed id or time) still gives a race";
}

TEST_F(DamagedFile, RandomlyFlippedBytesNeverCrash)
{
    const QByteArray whole = RichRace()->ToBytes();
    // The fixed seed repeats the same damage on each run with a given standard library, so a trial
    // number in a failure message can be reproduced.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<qsizetype> position(0, whole.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int trial = 0; trial < 3000; ++trial) {
        QByteArray bytes = whole;
        // One, two or three changes in turn: trial 0 makes one, trial 2 three, trial 3 one again.
        for (int flips = 1 + trial % 3; flips > 0; --flips)
            bytes[position(random)] = static_cast<char>(byte(random));
        // Either outcome is accepted, so the result is dropped; the checks are those made inside.
        LoadDamaged(bytes, "trial " + std::to_string(trial));
    }
}

TEST_F(DamagedFile, HugeCountsAreRefusedBeforeAnyAllocation)
{
    const struct
    {
        const char* name;
        std::function<void(QIODevice&)> write;
    } cases[] = {
        {"category count",
         [](QIODevice& s) {
             // The part of the base object is written first, so that the reader gets as far as the
             // count.
             TMemObject().SaveToStream(s);
             WriteIntField(s, 3, 0);
             WriteIntField(s, 1, 2000000000);
         }},
        {"negative category count",
         [](QIODevice& s) {
             TMemObject().SaveToStream(s);
             WriteIntField(s, 3, 0);
             WriteIntField(s, 1, -5);
         }},
        {"string length",
         [](QIODevice& s) {
             WriteInt(s, 0);
             WriteInt(s, 4);
             // Announces two billion with no data behind it.
             WriteInt(s, 2000000000);
         }},
        {"block length of an unknown field",
         [](QIODevice& s) {
             WriteInt(s, 9);
             WriteInt(s, 2000000000);
         }},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        c.write(buffer);
        // Writing left the position at the end. Without going back, the load would find no data
        // and throw for the wrong reason.
        buffer.seek(0);
        TCourse course;
        // The exact type matters: a std::bad_alloc from reserving room for the announced size
        // would fail the test.
        EXPECT_THROW(course.LoadFromStream(buffer), EStreamError) << c.name;
    }
}

} // namespace
