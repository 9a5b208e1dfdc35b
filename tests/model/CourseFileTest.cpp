/*
 * Checks how a TCourse goes to disk and comes back: the names it takes, the backup it leaves, and
 * what remains after a failed load or save. The tests share a fixture that gives each of them
 * reset globals and a temporary folder, and compare the bytes on disk with ToBytes(). Faults in
 * the middle of a save come from TFileOps subclasses handed to the race's constructor, which
 * refuse or stop at a chosen operation. The last tests take what such a stop leaves behind and
 * check which copy CopieRecuperable picks and how LoadFromCopy opens it.
 */
#include "fakes/Fifo.h"
#include "fakes/RaceFixture.h"
#include "fakes/TestGlobals.h"
#include "model/UCourse.h"
#include "support/USettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CourseFile : public testing::Test
{
protected:
    // Some tests switch on Settings().AutoSave and a load changes the minimum lap time, so without
    // this reset the result of a test would depend on those run before it.
    void SetUp() override { ResetGlobals(); }

    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Sorted by name, so that a test can compare the whole list and notice a stray file.
    // Subfolders are left out, but a link to a file is listed.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
};

// A missing file reads as empty, like an empty one. Comparing the result with the bytes of a race
// therefore also fails when the file is not there.
QByteArray Content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the former content, since WriteOnly truncates. A failed ASSERT_TRUE leaves only this
// helper: the calling test is marked as failed but goes on.
void WriteContent(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(CourseFile, SaveUsesTheRunExtensionAndKeepsTheFormerFileAsBak)
{
    TCourse course;
    course.NouvelleCategorie()->Libelle = u"Première"_s;
    course.SaveToFile(Path(u"meeting.txt"_s));
    EXPECT_EQ(course.NomFichier(), Path(u"meeting.run"_s));
    EXPECT_FALSE(course.Modifie());
    // Taken before the second category is added: these are the bytes the backup must hold after
    // the next save.
    const QByteArray first = course.ToBytes();
    EXPECT_EQ(Files(), QStringList{u"meeting.run"_s});

    course.NouvelleCategorie()->Libelle = u"Seconde"_s;
    course.SaveToFile(course.NomFichier());
    EXPECT_EQ(Files(), QStringList({u"meeting.bak"_s, u"meeting.run"_s}));
    EXPECT_EQ(Content(Path(u"meeting.bak"_s)), first);
    EXPECT_EQ(Content(Path(u"meeting.run"_s)), course.ToBytes());

    // With no extension to replace, .run is added to the name.
    course.SaveToFile(Path(u"sans extension"_s));
    EXPECT_EQ(course.NomFichier(), Path(u"sans extension.run"_s));
}

TEST_F(CourseFile, AutoSaveWritesEveryChangeOnceTheFileIsKnown)
{
    // Set before the race is built, because the race takes its own AutoSave from the setting at
    // construction.
    Settings().AutoSave = true;
    TCourse course;
    EXPECT_TRUE(course.AutoSave) << "follows the setting";
    course.SetModified(true);
    EXPECT_TRUE(course.Modifie()) << "no file name yet";
    EXPECT_TRUE(Files().isEmpty());

    course.SaveToFile(Path(u"auto.run"_s));
    // Only SetModified(true) starts an automatic save. A new category marks the race as changed
    // and leaves the file as it was until that call.
    course.NouvelleCategorie();
    EXPECT_TRUE(course.Modifie()) << "a new category does not save by itself";
    course.SetModified(true);
    EXPECT_FALSE(course.Modifie());
    EXPECT_EQ(Content(Path(u"auto.run"_s)), course.ToBytes());
    EXPECT_EQ(Files(), QStringList({u"auto.bak"_s, u"auto.run"_s}));

    // The race's own flag decides: the setting is still true here, yet the change stays unsaved.
    course.AutoSave = false;
    course.SetModified(true);
    EXPECT_TRUE(course.Modifie());
}

TEST_F(CourseFile, LoadingTakesTheRaceAndItsMinimumLapTime)
{
    auto source = RichRace();
    source->SaveToFile(Path(u"riche.run"_s));

    TCourse course;
    // This category must disappear: loading replaces the race and does not add to it.
    course.NouvelleCategorie();
    course.LoadFromFile(Path(u"riche.run"_s));
    EXPECT_EQ(course.ToBytes(), source->ToBytes());
    EXPECT_EQ(course.NomFichier(), Path(u"riche.run"_s));
    EXPECT_FALSE(course.Modifie());
    // Loading also changes the global settings. The minimum is kept twice, as 6 seconds and as a
    // fraction of a day, 6 / 86400 or about 0.0000694.
    EXPECT_EQ(Settings().TempsMiniParTour, 6);
    EXPECT_DOUBLE_EQ(Settings().MinLapTime, 6.0 / 86400.0);
}

TEST_F(CourseFile, MissingFileGivesAnEmptyRaceUnderTheOldName)
{
    TCourse course;
    course.SaveToFile(Path(u"a.run"_s));
    course.NouvelleCategorie();
    // A missing file raises nothing, unlike a damaged one. The categories go and the modified flag
    // is cleared, but the name stays a.run.
    course.LoadFromFile(Path(u"absent.run"_s));
    EXPECT_EQ(course.Categories.Count(), 0);
    EXPECT_FALSE(course.Modifie());
    EXPECT_EQ(course.NomFichier(), Path(u"a.run"_s));
}

TEST_F(CourseFile, UnreadableFileLeavesTheOpenRaceAndTheBankAlone)
{
    // Needed for the end of the test, where SetModified(true) must write a file to show which name
    // the race kept.
    Settings().AutoSave = true;
    auto source = RichRace();
    source->SaveToFile(Path(u"cut.run"_s));
    const QByteArray whole = source->ToBytes();
    WriteContent(Path(u"cut.run"_s), whole.left(whole.size() - 30));

    TCourse course;
    course.NouvelleCategorie()->Libelle = u"Ouverte"_s;
    course.SaveToFile(Path(u"open.run"_s));
    const QByteArray before = course.ToBytes();
    // Caught by hand rather than with EXPECT_THROW because the message matters: it must begin with
    // the path and give the reason found while reading.
    try {
        course.LoadFromFile(Path(u"cut.run"_s));
        FAIL() << "a cut file loads";
    } catch (const EFichier& error) {
        const QString message = QString::fromStdString(error.what());
        EXPECT_TRUE(message.startsWith(Path(u"cut.run"_s))) << message.toStdString();
        EXPECT_TRUE(message.contains(u"end of data"_s)) << message.toStdString();
    }
    EXPECT_EQ(course.ToBytes(), before);
    EXPECT_EQ(course.NomFichier(), Path(u"open.run"_s));
    // The bank and the club list are global, so restoring the race alone would not undo what a
    // half-read file had put there.
    EXPECT_EQ(BankPilotes().Count(), 0) << "pilots of a failed load are not banked";
    EXPECT_TRUE(ListeClubs().isEmpty());
    course.SetModified(true);
    EXPECT_EQ(Content(Path(u"cut.run"_s)), whole.left(whole.size() - 30))
        << "an automatic save writes the open race to its own file";

    // A folder exists, so it raises an error instead of giving an empty race as a missing file
    // does.
    EXPECT_THROW(course.LoadFromFile(dir_.path()), EFichier) << "a folder is no race";
}

// A pipe would wait for a writer and a device would never end: only regular files are read,
// and the others are refused at once with the reason.
TEST_F(CourseFile, FaultOnlyRegularFilesAreRead)
{
    const QString pipe = Path(u"pipe.run"_s);
    if (!HasFifo)
        GTEST_SKIP() << "no named pipe in this file system";
    ASSERT_TRUE(MakeFifo(pipe));
    // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining paths are tried even
    // when one of them loads.
    for (const QString& path : {pipe, u"/dev/zero"_s, dir_.path()}) {
        TCourse course;
        try {
            course.LoadFromFile(path);
            ADD_FAILURE() << path.toStdString() << " loads";
        } catch (const EFichier& error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(u"not a regular file"_s))
                << error.what();
        }
    }
    const QString lien = Path(u"lien.run"_s);
    RichRace()->SaveToFile(Path(u"vraie.run"_s));
    ASSERT_TRUE(QFile::link(Path(u"vraie.run"_s), lien));
    TCourse course;
    EXPECT_NO_THROW(course.LoadFromFile(lien)) << "a link is followed to its file";
}

// A race opened through a symbolic link (a club's folder linked into the home folder) is
// saved through it: the link stays a link, its target holds the new race, and the backup and
// the temporary file are made beside the target, not beside the link.
TEST_F(CourseFile, FaultSaveThroughASymbolicLinkKeepsTheLink)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(u"club"_s));
    // The target lies in another folder than the link, which makes it possible to tell on which
    // side the backup and the temporary file were made.
    const QString cible = Path(u"club/hiver.run"_s);
    const QString lien = Path(u"lien.run"_s);
    TCourse course;
    course.NouvelleCategorie()->Libelle = u"Première"_s;
    course.SaveToFile(cible);
    const QByteArray first = course.ToBytes();
    ASSERT_TRUE(QFile::link(cible, lien));

    course.NouvelleCategorie()->Libelle = u"Seconde"_s;
    course.SaveToFile(lien);
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
    EXPECT_EQ(QFileInfo(lien).symLinkTarget(), cible);
    EXPECT_EQ(Content(cible), course.ToBytes());
    EXPECT_EQ(Content(Path(u"club/hiver.bak"_s)), first);
    // The folder club is not listed by Files(), so the link itself is the only entry expected
    // here.
    EXPECT_EQ(Files(), QStringList{u"lien.run"_s}) << "nothing beside the link";
}

TEST_F(CourseFile, FailedSaveRaisesAndKeepsTheChanges)
{
    TCourse course;
    course.NouvelleCategorie();
    const QString path = Path(u"absent/folder/race.run"_s);
    try {
        course.SaveToFile(path);
        FAIL() << "a save into a missing folder succeeds";
    } catch (const EFichier& error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).contains(u"race.run"_s));
    }
    // The race remains modified, so the work still counts as unsaved, although it has already
    // taken the new path as its name.
    EXPECT_TRUE(course.Modifie());
    EXPECT_EQ(course.NomFichier(), path);
}

// Stands in for the disk and stops working, as a crash would, after a number of operations;
// the operation that fails leaves half a file when it was a write.
class TCrashingOps : public TFileOps
{
public:
    explicit TCrashingOps(int allowed)
        : allowed_(allowed)
    {
    }
    // Shares no base with EFichier, so a handler written for file errors does not take the
    // simulated crash for an ordinary failure.
    struct TCrash
    {
    };

    // On the fatal step half of the bytes reach the disk, for example 50 of 101, and the real
    // WriteNew is not called.
    void WriteNew(const QString& path, const QByteArray& bytes) override
    {
        if (Step()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes.left(bytes.size() / 2));
            throw TCrash();
        }
        TFileOps::WriteNew(path, bytes);
    }
    bool Remove(const QString& path) override
    {
        if (Step())
            throw TCrash();
        return TFileOps::Remove(path);
    }
    bool Rename(const QString& from, const QString& to) override
    {
        if (Step())
            throw TCrash();
        return TFileOps::Rename(from, to);
    }
    // Still false after a save means that the save needed no more operations than were allowed and
    // ran to its end.
    bool Crashed() const { return crashed_; }

private:
    // True when this operation is where the program stops.
    bool Step()
    {
        // With allowed_ at 3, three calls pass and the fourth stops. crashed_ then makes every
        // later call stop too, so no cleanup during the unwinding can touch the disk, just as
        // after a real crash.
        if (crashed_ || done_ == allowed_) {
            crashed_ = true;
            return true;
        }
        ++done_;
        return false;
    }

    int allowed_;
    int done_ = 0;
    bool crashed_ = false;
};

TEST_F(CourseFile, InterruptedSaveLeavesTheLastOrThePreviousSave)
{
    // Moves the crash one operation further each time: 0 stops the very first operation, and a
    // limit the save does not reach lets it finish.
    for (int allowed = 0; allowed <= 5; ++allowed) {
        QTemporaryDir dir;
        const QString run = dir.filePath(u"race.run"_s);
        const QString bak = dir.filePath(u"race.bak"_s);
        auto course = RichRace();
        course->SaveToFile(run);
        course->Categories[0]->Libelle = u"previous"_s;
        // The second save gives the usual starting point: a race.bak already there and race.run
        // holding "previous".
        course->SaveToFile(run);
        const QByteArray previous = course->ToBytes();

        TCrashingOps ops(allowed);
        TCourse crashing(ops);
        crashing.LoadFromFile(run);
        crashing.Categories[0]->Libelle = u"last"_s;
        const QByteArray last = crashing.ToBytes();
        try {
            crashing.SaveToFile(run);
        } catch (const TCrashingOps::TCrash&) {
        }

        const QByteArray onRun = Content(run);
        const QByteArray onBak = Content(bak);
        // race.run may be absent between two renames, but then the backup must hold the previous
        // save. When it is present it must be one complete version, never half of one.
        if (QFile::exists(run))
            EXPECT_TRUE(onRun == last || onRun == previous) << "crash after " << allowed;
        else
            EXPECT_EQ(onBak, previous) << "crash after " << allowed;
        if (!ops.Crashed()) {
            EXPECT_EQ(onRun, last);
            EXPECT_EQ(onBak, previous);
        }
        TCourse reopened;
        // Whatever the moment of the crash, one of the two names must open as a full race with its
        // two categories.
        reopened.LoadFromFile(QFile::exists(run) ? run : bak);
        EXPECT_EQ(reopened.Categories.Count(), 2) << "crash after " << allowed;
    }
}

TEST_F(CourseFile, FailedFinalRenamePutsTheFormerFileBack)
{
    class TRefusingRename : public TFileOps
    {
    public:
        bool Rename(const QString& from, const QString& to) override
        {
            // Refuses only to move the .tmp file into place. Other renames reach the disk, so the
            // former file can be set aside and then brought back.
            return from.endsWith(u".tmp"_s) ? false : TFileOps::Rename(from, to);
        }
    } ops;
    const QString run = Path(u"r.run"_s);
    TCourse plain;
    plain.NouvelleCategorie();
    plain.SaveToFile(run);
    const QByteArray before = Content(run);

    TCourse course(ops);
    course.LoadFromFile(run);
    course.NouvelleCategorie();
    EXPECT_THROW(course.SaveToFile(run), EFichier);
    EXPECT_TRUE(course.Modifie());
    EXPECT_EQ(Content(run), before);
    EXPECT_EQ(Content(run + u".tmp"_s), course.ToBytes()) << "the new content is not thrown away";
}

} // namespace

namespace {

// A save cut between its last two renames leaves race.run.tmp (the last save) and race.bak (the
// previous one), but no race.run.
TEST_F(CourseFile, SaveCutBeforeItsLastRenameIsOpenedFromTheNewestCopyThatLoads)
{
    const QString run = Path(u"race.run"_s);
    const QString tmp = run + u".tmp"_s;
    const QString bak = Path(u"race.bak"_s);
    auto course = RichRace();
    course->Categories[0]->Libelle = u"previous"_s;
    course->SaveToFile(run);
    // Three operations pass and the fourth throws. The two file names asserted below confirm that
    // this falls just before the temporary file becomes race.run.
    TCrashingOps ops(3);
    TCourse crashing(ops);
    crashing.LoadFromFile(run);
    crashing.Categories[0]->Libelle = u"last"_s;
    EXPECT_THROW(crashing.SaveToFile(run), TCrashingOps::TCrash);
    ASSERT_EQ(Files(), (QStringList{u"race.bak"_s, u"race.run.tmp"_s}));
    const QByteArray last = Content(tmp);

    // Opens a copy under the name race.txt, which becomes race.run: the race takes the name of the
    // lost file, not that of the copy. It counts as modified, since race.run does not hold it yet.
    const auto libelle = [&](const QString& copie) {
        TCourse ouverte;
        ouverte.LoadFromCopy(copie, Path(u"race.txt"_s));
        EXPECT_EQ(ouverte.NomFichier(), run);
        EXPECT_TRUE(ouverte.Modifie());
        return ouverte.Categories[0]->Libelle;
    };
    EXPECT_EQ(TCourse::CopieRecuperable(run), tmp);
    EXPECT_EQ(libelle(tmp), u"last"_s);
    // The name without extension leads to the same copy.
    EXPECT_EQ(TCourse::CopieRecuperable(Path(u"race"_s)), tmp);

    // A temporary file older than the backup is left from an earlier save.
    QFile stale(tmp);
    // ReadWrite keeps the content, so the temporary file would still load. Only its date, set 60
    // seconds before that of the backup, makes the choice change.
    ASSERT_TRUE(stale.open(QIODevice::ReadWrite));
    ASSERT_TRUE(stale.setFileTime(QFileInfo(bak).lastModified().addSecs(-60),
                                  QFileDevice::FileModificationTime));
    stale.close();
    EXPECT_EQ(TCourse::CopieRecuperable(run), bak);

    // A temporary file cut short does not load: the backup does.
    WriteContent(tmp, last.left(last.size() / 2));
    // Writing the half file has also given it a fresh date, so here the content rules it out, not
    // the age.
    EXPECT_EQ(TCourse::CopieRecuperable(run), bak);
    EXPECT_EQ(libelle(bak), u"previous"_s);

    // Only the half file is left. Since it does not load, no copy is offered and the result is an
    // empty name.
    QFile::remove(bak);
    EXPECT_EQ(TCourse::CopieRecuperable(run), QString());
}

} // namespace
