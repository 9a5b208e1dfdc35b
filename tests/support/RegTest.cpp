/*
 * Exercises the settings key over its JSON file store, from typed reads and writes to the
 * recent-files list, and the shortening of long paths. Each test works in its own temporary folder
 * and often opens a second key on the same file, to tell what reached the disk from what is just
 * in memory. Other tests read the raw JSON, or plant damaged content before opening. The key names
 * in the file are full paths joined with backslashes, each holding an object of values.
 */
#include "support/RegFile_.h"
#include "support/Reg_.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fakes/Fifo.h"

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so tests that care
// about existence ask QFile::exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves this helper alone: the calling test is marked as failed but runs on.
void WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class RegTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The subfolders do not exist at first; tests that write through the key without making them
    // rely on the store to create them.
    QString StoreFile() const { return folder.path() + u"/config/Korv/settings.json"_s; }
    TRegKey OpenStore() const
    {
        // Each call builds a new store on the same file, so a reopened key sees what was saved and
        // nothing held in memory by another.
        return TRegKey(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(StoreFile()));
    }
    void WriteStore(const QByteArray& json)
    {
        QDir().mkpath(folder.path() + u"/config/Korv"_s);
        WriteAll(StoreFile(), json);
    }
    // Bypasses the store to show the exact spelling and JSON types on disk. A missing or invalid
    // file gives an empty object.
    QJsonObject StoredKeys() const
    {
        return QJsonDocument::fromJson(ReadAll(StoreFile())).object();
    }

    QTemporaryDir folder;
};

TEST_F(RegTest, ReadsAnswerOnlyForAValueOfTheirType)
{
    WriteStore(R"({
        "Software\\Korv\\Options": {
            "Text": "12", "Count": 12, "Zero": 0, "Five": 5, "Minus": -3, "Unsigned": 4294967295,
            "Half": 1.5, "Huge": 4294967296, "Flag": true, "Empty": "", "Nested": {"A": 1}
        },
        "Software\\Korv": { "FirstRun": 0 },
        "Software\\Korv\\Broken": 7
    })");
    const TRegKey reg = OpenStore();
    // An integer must be whole and fit 32 bits: 4294967295 is read as -1, while 4294967296 is
    // refused. A boolean is read from an integer, nonzero being true, so the JSON value true is
    // refused. Key and value names ignore letter case and a trailing backslash on the key, and an
    // empty key means the root. A key that holds a number, such as Broken, has no values.
    const struct
    {
        const char* key;
        const char* name;
        bool intRead;
        int intValue;
        bool boolRead;
        bool boolValue;
        bool strRead;
        QString strValue;
    } cases[] = {
        {"Options", "Text", false, 99, false, false, true, u"12"_s},
        {"Options", "Count", true, 12, true, true, false, u"-"_s},
        {"Options", "Zero", true, 0, true, false, false, u"-"_s},
        {"Options", "Five", true, 5, true, true, false, u"-"_s},
        {"Options", "Minus", true, -3, true, true, false, u"-"_s},
        {"Options", "Unsigned", true, -1, true, true, false, u"-"_s},
        {"Options", "Half", false, 99, false, false, false, u"-"_s},
        {"Options", "Huge", false, 99, false, false, false, u"-"_s},
        {"Options", "Flag", false, 99, false, false, false, u"-"_s},
        {"Options", "Empty", false, 99, false, false, true, u""_s},
        {"Options", "Nested", false, 99, false, false, false, u"-"_s},
        {"Options", "Missing", false, 99, false, false, false, u"-"_s},
        {"options\\", "count", true, 12, true, true, false, u"-"_s},
        {"", "FirstRun", true, 0, true, false, false, u"-"_s},
        {"Other", "Count", false, 99, false, false, false, u"-"_s},
        {"Broken", "Count", false, 99, false, false, false, u"-"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.name);
        const QString key = QString::fromLatin1(c.key);
        const QString name = QString::fromLatin1(c.name);
        // The starting values 99, false and "-" must survive a refused read, so callers can preset
        // a default and ignore the result.
        int intValue = 99;
        EXPECT_EQ(reg.ReadIntValue(key, name, intValue), c.intRead);
        EXPECT_EQ(intValue, c.intValue);
        bool boolValue = false;
        EXPECT_EQ(reg.ReadBoolValue(key, name, boolValue), c.boolRead);
        EXPECT_EQ(boolValue, c.boolValue);
        QString strValue = u"-"_s;
        EXPECT_EQ(reg.ReadStrValue(key, name, strValue), c.strRead);
        EXPECT_EQ(strValue, c.strValue);
    }
}

TEST_F(RegTest, WritesCreateKeysAndTypedValuesAndReadsCreateNothing)
{
    TRegKey reg = OpenStore();
    int value = 4;
    EXPECT_FALSE(reg.ReadIntValue(u"Forms\\FMain"_s, u"Left"_s, value));
    // A failed read must not leave an empty store file behind.
    EXPECT_FALSE(QFile::exists(StoreFile()));

    reg.WriteIntValue(u"Options\\QualifParam"_s, u"NbTour"_s, 3);
    reg.WriteIntValue(u"Options"_s, u"LimitY"_s, -20);
    reg.WriteBoolValue(u"Options\\Sons"_s, u"Start"_s, true);
    reg.WriteBoolValue(QString(), u"FirstRun"_s, false);
    reg.WriteStrValue(u"Options"_s, u"Langage"_s, u"Español"_s);
    // The first spelling of a key or a value name stays.
    reg.WriteIntValue(u"OPTIONS"_s, u"limity"_s, 15);

    const QJsonObject keys = StoredKeys();
    // The fallback -1 marks a missing or non-numeric value, so it cannot pass for a stored 0.
    EXPECT_EQ(keys.value(u"Software\\Korv\\Options\\QualifParam"_s)[u"NbTour"_s].toInteger(-1), 3);
    const QJsonObject options = keys.value(u"Software\\Korv\\Options"_s).toObject();
    EXPECT_EQ(options.value(u"LimitY"_s).toInteger(-1), 15);
    EXPECT_FALSE(options.contains(u"limity"_s));
    EXPECT_EQ(options.value(u"Langage"_s).toString(), u"Español"_s);
    // Booleans are stored as the integers 1 and 0, which the boolean read requires.
    EXPECT_EQ(keys.value(u"Software\\Korv\\Options\\Sons"_s)[u"Start"_s].toInteger(-1), 1);
    EXPECT_EQ(keys.value(u"Software\\Korv"_s)[u"FirstRun"_s].toInteger(-1), 0);
    // The write under OPTIONS went into the existing Options key, with no second key beside it.
    EXPECT_FALSE(keys.contains(u"OPTIONS"_s));

    const TRegKey reopened = OpenStore();
    EXPECT_TRUE(reopened.ReadIntValue(u"Options"_s, u"LimitY"_s, value));
    EXPECT_EQ(value, 15);
    QString langage;
    EXPECT_TRUE(reopened.ReadStrValue(u"Options"_s, u"Langage"_s, langage));
    EXPECT_EQ(langage, u"Español"_s);
}

TEST_F(RegTest, DeletingRemovesOneValueWhateverItsTypeOrLetterCase)
{
    TRegKey reg = OpenStore();
    reg.DeleteValue(u"Options\\Update"_s, u"Serveur"_s);
    EXPECT_FALSE(QFile::exists(StoreFile())) << "nothing to remove writes nothing";

    reg.WriteStrValue(u"Options\\Update"_s, u"Serveur"_s, u"https://elsewhere.example"_s);
    reg.WriteIntValue(u"Options\\Update"_s, u"Delai"_s, 5);
    reg.WriteStrValue(u"Options\\Update"_s, u"SiteWeb"_s, u"https://club.example/"_s);
    // Both the key and the value name differ in letter case from what was stored.
    reg.DeleteValue(u"OPTIONS\\update"_s, u"serveur"_s);
    reg.DeleteValue(u"Options\\Update"_s, u"Delai"_s);

    const TRegKey reopened = OpenStore();
    QString text;
    int number = 0;
    EXPECT_FALSE(reopened.ReadStrValue(u"Options\\Update"_s, u"Serveur"_s, text));
    EXPECT_FALSE(reopened.ReadIntValue(u"Options\\Update"_s, u"Delai"_s, number));
    EXPECT_TRUE(reopened.ReadStrValue(u"Options\\Update"_s, u"SiteWeb"_s, text));
    EXPECT_EQ(text, u"https://club.example/"_s);
    // The raw JSON shows that the two entries are gone, not merely emptied: an emptied text would
    // still be listed here.
    EXPECT_EQ(StoredKeys().value(u"Software\\Korv\\Options\\Update"_s).toObject().keys(),
              QStringList{u"SiteWeb"_s});
}

TEST_F(RegTest, AnUpdateStoresItsWritesOnceAtTheEnd)
{
    TRegKey reg = OpenStore();
    reg.WriteIntValue(u"Options"_s, u"CptARebourds"_s, 10);
    const QByteArray before = ReadAll(StoreFile());
    {
        // While this guard lives, writes stay in memory: reads through the same key see 30 at
        // once, yet the file is byte for byte as before. The end of the scope stores them
        // together.
        const TRegKey::TUpdate update(reg);
        reg.WriteIntValue(u"Options"_s, u"CptARebourds"_s, 30);
        reg.WriteIntValue(u"Options"_s, u"WebcamIndex"_s, 2);
        int value = 0;
        EXPECT_TRUE(reg.ReadIntValue(u"Options"_s, u"CptARebourds"_s, value));
        EXPECT_EQ(value, 30);
        EXPECT_EQ(ReadAll(StoreFile()), before);
    }
    int value = 0;
    EXPECT_TRUE(OpenStore().ReadIntValue(u"Options"_s, u"WebcamIndex"_s, value));
    EXPECT_EQ(value, 2);
}

TEST_F(RegTest, AStoreThatCannotBeParsedReadsEmptyAndIsKeptAsideBeforeItIsReplaced)
{
    // The JSON breaks off inside the object, after a complete value. That value is not salvaged:
    // the whole store reads as empty.
    const QByteArray damaged = R"({"Software\\Korv\\Options": {"TempsMiniParTour": 9,)";
    WriteStore(damaged);
    TRegKey reg = OpenStore();
    int value = 7;
    EXPECT_FALSE(reg.ReadIntValue(u"Options"_s, u"TempsMiniParTour"_s, value));
    EXPECT_EQ(value, 7);
    // Reading alone leaves the damaged file as it was; the copy is made at the first write.
    EXPECT_EQ(ReadAll(StoreFile()), damaged);

    reg.WriteIntValue(u"Options"_s, u"TempsMiniParTour"_s, 8);
    // The old bytes are kept in a .bad file and the store starts afresh with just the new value.
    EXPECT_EQ(ReadAll(StoreFile() + u".bad"_s), damaged);
    EXPECT_TRUE(reg.ReadIntValue(u"Options"_s, u"TempsMiniParTour"_s, value));
    EXPECT_EQ(value, 8);

    // A later damaged file never replaces the copy kept before.
    WriteStore("[1, 2]");
    // The array is valid JSON but not an object, so it counts as damaged too. The key was already
    // open when the file changed, so the write has to look at the file again. As .bad is taken,
    // the copy goes to .bad2.
    reg.WriteIntValue(u"Options"_s, u"TempsMiniParTour"_s, 6);
    EXPECT_EQ(ReadAll(StoreFile() + u".bad"_s), damaged);
    EXPECT_EQ(ReadAll(StoreFile() + u".bad2"_s), "[1, 2]");
    EXPECT_TRUE(reg.ReadIntValue(u"Options"_s, u"TempsMiniParTour"_s, value));
    EXPECT_EQ(value, 6);
}

// A store that is a pipe would hang the program at its start, waiting for a writer: it is not
// read (every read answers nothing) and not written over.
TEST_F(RegTest, FaultAStoreThatIsNotARegularFileIsNeitherReadNorReplaced)
{
    // The folder is made by hand, as the pipe is created before the store has written anything.
    ASSERT_TRUE(QDir().mkpath(folder.path() + u"/config/Korv"_s));
    if (!HasFifo)
        GTEST_SKIP() << "no named pipe in this file system";
    ASSERT_TRUE(MakeFifo(StoreFile()));
    TRegKey reg = OpenStore();
    int value = 7;
    EXPECT_FALSE(reg.ReadIntValue(u"Options"_s, u"LapZPort"_s, value));
    EXPECT_EQ(value, 7);
    // This write is dropped without an error. Moving the pipe aside as a damaged file would be
    // wrong as well, hence the check for .bad below.
    reg.WriteIntValue(u"Options"_s, u"LapZPort"_s, 3);
    EXPECT_FALSE(QFileInfo(StoreFile()).isFile()) << "the pipe is still there";
    EXPECT_FALSE(QFile::exists(StoreFile() + u".bad"_s));
}

TEST_F(RegTest, AnEmptyStoreFileIsAnEmptyStore)
{
    // Zero bytes do not parse as JSON either, but there is nothing worth keeping, so no .bad copy
    // is made.
    WriteStore("");
    TRegKey reg = OpenStore();
    reg.WriteIntValue(u"Options"_s, u"LapZPort"_s, 3);
    EXPECT_FALSE(QFile::exists(StoreFile() + u".bad"_s));
    int value = 0;
    EXPECT_TRUE(reg.ReadIntValue(u"Options"_s, u"LapZPort"_s, value));
    EXPECT_EQ(value, 3);
}

TEST_F(RegTest, LastFilesEndAtTheFirstGapEmptyOrNonTextEntry)
{
    // Reading counts up from File_00 and stops at the first entry that is missing, empty or not a
    // text, even if later ones are good. With 00, 01 and 03 stored, 03 is not reached; without 00
    // the list is empty.
    const struct
    {
        QByteArray values;
        QStringList expected;
    } cases[] = {
        {R"("File_00": "/a.run", "File_01": "/b.run", "File_03": "/d.run")",
         {u"/a.run"_s, u"/b.run"_s}},
        {R"("File_00": "/a.run", "File_01": "", "File_02": "/c.run")", {u"/a.run"_s}},
        {R"("File_00": "/a.run", "File_01": 5, "File_02": "/c.run")", {u"/a.run"_s}},
        {R"("File_01": "/b.run")", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.toStdString());
        // The doubled escapes leave two backslashes in the JSON text, which its parser turns into
        // the single one of the key name.
        WriteStore("{\"Software\\\\Korv\\\\LastFiles\": {" + c.values + "}}");
        EXPECT_EQ(OpenStore().ReadLastFiles(), c.expected);
    }
}

TEST_F(RegTest, AddLastFilePutsThePathFirstAndKeepsSeven)
{
    // A path already listed moves to the front instead of appearing twice. The comparison respects
    // letter case, so /b and /B are two files. An eighth path pushes out the last, but adding /7
    // again to a full list loses nothing.
    const struct
    {
        QStringList before;
        QString added;
        QStringList after;
    } cases[] = {
        {{}, u"/a"_s, {u"/a"_s}},
        {{u"/a"_s, u"/b"_s, u"/c"_s, u"/d"_s}, u"/c"_s, {u"/c"_s, u"/a"_s, u"/b"_s, u"/d"_s}},
        {{u"/a"_s, u"/b"_s}, u"/a"_s, {u"/a"_s, u"/b"_s}},
        {{u"/a"_s, u"/B"_s}, u"/b"_s, {u"/b"_s, u"/a"_s, u"/B"_s}},
        {{u"/1"_s, u"/2"_s, u"/3"_s, u"/4"_s, u"/5"_s, u"/6"_s, u"/7"_s},
         u"/new"_s,
         {u"/new"_s, u"/1"_s, u"/2"_s, u"/3"_s, u"/4"_s, u"/5"_s, u"/6"_s}},
        {{u"/1"_s, u"/2"_s, u"/3"_s, u"/4"_s, u"/5"_s, u"/6"_s, u"/7"_s},
         u"/7"_s,
         {u"/7"_s, u"/1"_s, u"/2"_s, u"/3"_s, u"/4"_s, u"/5"_s, u"/6"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added.toStdString());
        // Entries of the previous case would otherwise remain, since writing a shorter list does
        // not remove the later ones.
        QFile::remove(StoreFile());
        TRegKey reg = OpenStore();
        reg.WriteLastFiles(c.before);
        EXPECT_EQ(reg.AddLastFile(c.added), c.after);
        EXPECT_EQ(reg.ReadLastFiles(), c.after);
    }
}

TEST_F(RegTest, WriteLastFilesLeavesLaterEntriesAlone)
{
    TRegKey reg = OpenStore();
    reg.WriteLastFiles({u"/a"_s, u"/b"_s, u"/c"_s});
    // Overwrites File_00 and nothing else, so reading runs on into /b and /c. A caller that wants
    // a shorter list has to clear the entry after its end.
    reg.WriteLastFiles({u"/x"_s});
    EXPECT_EQ(reg.ReadLastFiles(), (QStringList{u"/x"_s, u"/b"_s, u"/c"_s}));
    // The number is padded to two digits.
    EXPECT_EQ(LastFileName(u"FILE_"_s, 7), u"FILE_07"_s);
}

TEST_F(RegTest, RemoveLastFileMovesTheNextOnesUpAndLeavesNothingBehind)
{
    TRegKey reg = OpenStore();
    reg.WriteLastFiles({u"/a"_s, u"/b"_s, u"/c"_s});
    // /c moves up to the second place and its old third place must be cleared; otherwise the list
    // would read /a, /c, /c.
    reg.RemoveLastFile(u"/b"_s);
    EXPECT_EQ(reg.ReadLastFiles(), (QStringList{u"/a"_s, u"/c"_s}));
    reg.RemoveLastFile(u"/absent"_s);
    EXPECT_EQ(reg.ReadLastFiles(), (QStringList{u"/a"_s, u"/c"_s}));
    reg.RemoveLastFile(u"/c"_s);
    reg.RemoveLastFile(u"/a"_s);
    // A new store is opened here to show that the emptied list was also saved.
    EXPECT_TRUE(OpenStore().ReadLastFiles().isEmpty());
}

TEST(PathEllipsis, KeepsTheStartAndTheWholeFileName)
{
    // Ten pixels a character.
    const auto width = [](const QString& text) { return static_cast<int>(text.size()) * 10; };
    // The result is a start of the path, "..." and the separator with the file name. At 200,
    // "/home/" + "..." + "/course.run" makes 20 characters, an exact fit. At 130 even
    // ".../course.run" needs 140 and is given all the same, as the name is not cut. In the last
    // case 120 would hold one more code unit, but that is half of a surrogate pair, so the start
    // stops at "/h".
    const struct
    {
        QString path;
        int maxWidth;
        QString expected;
    } cases[] = {
        {u"/home/club/course.run"_s, 210, u"/home/club/course.run"_s},
        {u"/home/club/events/course.run"_s, 200, u"/home/.../course.run"_s},
        {u"C:\\Users\\club\\course.run"_s, 160, u"C:...\\course.run"_s},
        {u"/home/club/events/course.run"_s, 130, u".../course.run"_s},
        {u"/home/club/events/a-very-long-name.run"_s, 100, u".../a-very-long-name.run"_s},
        {u"no-folder-at-all.run"_s, 50, u"no-folder-at-all.run"_s},
        // A character outside the basic plane is never cut in two.
        {u"/h\U0001F3C1mee/x.run"_s, 120, u"/h.../x.run"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathEllipsis(c.path, c.maxWidth, width), c.expected) << c.path.toStdString();
}

} // namespace
