/*
 * Checks how shortcuts are written to disk, with a temporary folder standing in for the user's
 * home. The fixture's path helpers give both the folders passed to the calls and the places where
 * the files are looked for. CreateShortcuts takes an existing menu entry as the sign that it has
 * already run, while CreateMissingShortcuts looks at each shortcut separately and reports a state
 * for both. The tests outside the fixture cover the escaping of the entry text and the search for
 * a packaged menu entry.
 */
#include "support/Shortcut_.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a null QString, which compares equal to an empty one, so
    // callers cannot tell a missing file from an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ShortcutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The desktop folder must exist beforehand because shortcut creation does not make it. The
        // applications folder is left out, so the calls have to create that path themselves.
        QDir(home.path()).mkpath(u"Desktop"_s);
    }

    QString Applications() const { return home.path() + u"/.local/share/applications"_s; }
    QString Desktop() const { return home.path() + u"/Desktop"_s; }
    QString MenuEntry() const { return Applications() + u"/Korv/Korv.desktop"_s; }
    QString DesktopEntry() const { return Desktop() + u"/Korv.desktop"_s; }

    QTemporaryDir home;
};

TEST_F(ShortcutTest, TheFirstCallCreatesBothShortcutsAndLaterCallsNothing)
{
    EXPECT_TRUE(CreateShortcuts(Applications(), Desktop(), u"/opt/korv/korv"_s, u"/opt/korv/"_s));
    const QString expected = u"[Desktop Entry]\nType=Application\nVersion=1.0\nName=Korv\n"
                             u"Exec=\"/opt/korv/korv\" %f\nPath=/opt/korv/\nTerminal=false\n"
                             u"MimeType=application/x-korv-race;\n"_s;
    EXPECT_EQ(ReadText(MenuEntry()), expected);
    const QString package = ReadText(home.path() + u"/.local/share/mime/packages/korv.xml"_s);
    EXPECT_TRUE(package.contains(u"<mime-type type=\"application/x-korv-race\">"_s))
        << package.toStdString();
    EXPECT_TRUE(package.contains(u"<glob pattern=\"*.run\"/>"_s));
    EXPECT_EQ(ReadText(DesktopEntry()), expected);
    EXPECT_TRUE(QFileInfo(DesktopEntry()).isExecutable());

    // The menu entry decides: a desktop shortcut removed by the user stays removed.
    QFile::remove(DesktopEntry());
    // The different program path makes a rewrite visible: a menu entry written again would no
    // longer match the expected text.
    EXPECT_FALSE(CreateShortcuts(Applications(), Desktop(), u"/other/korv"_s, u"/other/"_s));
    EXPECT_FALSE(QFile::exists(DesktopEntry()));
    EXPECT_EQ(ReadText(MenuEntry()), expected);
}

TEST_F(ShortcutTest, AMissingDesktopFolderIsNotCreated)
{
    const QString noDesktop = home.path() + u"/Bureau"_s;
    EXPECT_TRUE(CreateShortcuts(Applications(), noDesktop, u"/opt/korv/korv"_s, u"/opt/korv/"_s));
    EXPECT_TRUE(QFile::exists(MenuEntry()));
    EXPECT_FALSE(QFileInfo::exists(noDesktop));
}

TEST(DesktopEntry, ThePathsCannotBecomeOtherCommandsOrKeys)
{
    // Exec needs two layers of escaping and Path only one. A backslash becomes four in Exec but
    // two in Path; a dollar sign, backquote or double quote gets two backslashes in front in Exec,
    // and % is doubled because a single one starts a field code such as %f.
    const struct
    {
        QString executable;
        QString folder;
        QString exec;
        QString path;
    } cases[] = {
        {u"/opt/my korv/korv"_s, u"/opt/my korv/"_s, u"Exec=\"/opt/my korv/korv\" %f"_s,
         u"Path=/opt/my korv/"_s},
        {u"/opt/$HOME/`id`/\"q\"/100%/korv"_s, u"/opt/a\\b/"_s,
         u"Exec=\"/opt/\\\\$HOME/\\\\`id\\\\`/\\\\\"q\\\\\"/100%%/korv\" %f"_s,
         u"Path=/opt/a\\\\b/"_s},
        {u"/opt/a\\b/korv"_s, u"/opt/"_s, u"Exec=\"/opt/a\\\\\\\\b/korv\" %f"_s, u"Path=/opt/"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable.toStdString());
        const QStringList lines = DesktopEntryText(c.executable, c.folder).split(u'\n');
        EXPECT_TRUE(lines.contains(c.exec)) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.contains(c.path)) << lines.join(u'|').toStdString();
    }
    // A line break kept in a path would let the rest be read as a key of its own, so the text
    // comes back empty instead.
    EXPECT_EQ(DesktopEntryText(u"/opt/korv\nExec=/bin/sh"_s, u"/opt/"_s), QString());
    EXPECT_EQ(DesktopEntryText(u"/opt/korv"_s, u"/opt/\r"_s), QString());
}

TEST_F(ShortcutTest, AnExplicitRequestCreatesEachMissingShortcutAndSaysWhichWereThere)
{
    const auto cree = [&] {
        return CreateMissingShortcuts(Applications(), Desktop(), u"/opt/korv/korv"_s,
                                      u"/opt/korv/"_s);
    };
    TRaccourcisCrees resultat = cree();
    EXPECT_EQ(resultat.Menu, TRaccourci::Cree);
    EXPECT_EQ(resultat.Bureau, TRaccourci::Cree);
    const QString entry = ReadText(MenuEntry());
    EXPECT_FALSE(entry.isEmpty());

    // Same situation as in the first test with the opposite result: an explicit request puts back
    // a desktop shortcut that was removed.
    QFile::remove(DesktopEntry());
    resultat = cree();
    EXPECT_EQ(resultat.Menu, TRaccourci::Present);
    EXPECT_EQ(resultat.Bureau, TRaccourci::Cree);
    EXPECT_EQ(ReadText(DesktopEntry()), entry);
    EXPECT_TRUE(QFileInfo(DesktopEntry()).isExecutable());

    QFile::remove(MenuEntry());
    resultat = cree();
    EXPECT_EQ(resultat.Menu, TRaccourci::Cree);
    EXPECT_EQ(resultat.Bureau, TRaccourci::Present);

    // Without its folder the desktop shortcut is reported as Echec, and the folder is not made
    // again.
    QDir(Desktop()).removeRecursively();
    resultat = cree();
    EXPECT_EQ(resultat.Bureau, TRaccourci::Echec);
    EXPECT_FALSE(QFileInfo::exists(Desktop()));
}

} // namespace

namespace {

// The package's entry in a system applications folder stands for the menu entry; the per-user
// one written at a first start does not.
TEST(DesktopEntry, ThePackagesMenuEntryIsFoundInTheSystemFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString local = root.filePath(u"local/applications"_s);
    const QString system = root.filePath(u"usr/share/applications"_s);
    ASSERT_TRUE(QDir().mkpath(local + u"/Korv"_s));
    ASSERT_TRUE(QDir().mkpath(system));
    QFile perUser(local + u"/Korv/Korv.desktop"_s);
    ASSERT_TRUE(perUser.open(QIODevice::WriteOnly));
    perUser.close();
    // Only the per-user file exists so far. It sits in a Korv subfolder, and the search must not
    // count it although its parent folder is in the list.
    EXPECT_FALSE(SystemMenuEntryIn({local, system}));
    QFile package(system + u"/korv.desktop"_s);
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.close();
    EXPECT_TRUE(SystemMenuEntryIn({local, system}));
    EXPECT_FALSE(SystemMenuEntryIn({}));
}

} // namespace
