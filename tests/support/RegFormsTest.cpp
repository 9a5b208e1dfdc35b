/*
 * Checks the recent-files submenu and the saving and restoring of window placement, both kept
 * under one settings key. The fixture gives that key a recording backend in memory, so a test can
 * plant stored values beforehand and list the writes made afterwards. Menu entries are found by
 * object name, while their full path travels in the status tip.
 */
#include "support/FRegForms.h"
#include "support/Reg_.h"

#include "fakes/RecordingRegBackend.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RegFormsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The named separator marks where recent files are inserted; the entry after it shows that
        // they do not simply go to the end.
        menu.addAction(u"Ouvrir"_s)->setObjectName(u"MnuOuvrir"_s);
        menu.addSeparator()->setObjectName(u"MnuDebutLastFiles"_s);
        menu.addAction(u"Quitter"_s)->setObjectName(u"MnuQuitter"_s);
    }

    QStringList ItemNames() const
    {
        QStringList names;
        for (const QAction* item : menu.actions())
            names.append(item->objectName());
        return names;
    }
    // Gives null when no action bears exactly this name, so a test that dereferences the result
    // relies on the entry being there.
    QAction* Item(const QString& name) const
    {
        for (QAction* item : menu.actions()) {
            if (item->objectName() == name)
                return item;
        }
        return nullptr;
    }
    void Store(const QString& key, const QString& name, int value)
    {
        // A negative value is stored as its 32-bit unsigned pattern, since the backend holds
        // unsigned numbers.
        backend->Set(u"Software\\Korv\\"_s + key, name, static_cast<std::uint32_t>(value));
    }
    // Keeps the writes in the order they were made, repeats included, so a value saved twice shows
    // up twice.
    std::vector<std::pair<QString, TRecordingRegBackend::TValue>> WritesTo(const QString& key)
    {
        std::vector<std::pair<QString, TRecordingRegBackend::TValue>> writes;
        for (const auto& write : backend->Writes()) {
            if (write.keyPath == u"Software\\Korv\\"_s + key)
                writes.emplace_back(write.name, write.value);
        }
        return writes;
    }

    std::unique_ptr<TRecordingRegBackend> ownedBackend = std::make_unique<TRecordingRegBackend>();
    // Members are initialised in declaration order: this pointer must be taken before the next
    // line moves the backend into the key, which leaves ownedBackend null.
    TRecordingRegBackend* backend = ownedBackend.get();
    TRegKey reg{u"Software\\Korv\\"_s, std::move(ownedBackend)};
    QMenu menu;
    QStringList clicked;
    TLastFileClick onClick = [this](const QString& path) { clicked.append(path); };
};

TEST_F(RegFormsTest, RecentFilesSitBetweenTheirSeparators)
{
    reg.WriteLastFiles({u"/club/a.run"_s, u"  /club/b.run"_s, u"/club/c.run"_s});
    BuildLastFilesMenu(reg, menu, onClick);
    // The second build must replace the entries of the first, not add another set.
    BuildLastFilesMenu(reg, menu, onClick);
    EXPECT_EQ(ItemNames(),
              (QStringList{u"MnuOuvrir"_s, u"MnuDebutLastFiles"_s, u"FILE_00"_s, u"FILE_01"_s,
                           u"FILE_02"_s, u"MnuFinLastFiles"_s, u"MnuQuitter"_s}));
    // The leading spaces of the second path are gone by the time it reaches the menu.
    EXPECT_EQ(Item(u"FILE_01"_s)->statusTip(), u"/club/b.run"_s);
    EXPECT_EQ(Item(u"FILE_01"_s)->text(), u"/club/b.run"_s);
    EXPECT_TRUE(Item(u"MnuFinLastFiles"_s)->isSeparator());
    EXPECT_FALSE(Item(u"MnuFinLastFiles"_s)->isEnabled());

    Item(u"FILE_02"_s)->trigger();
    EXPECT_EQ(clicked, QStringList{u"/club/c.run"_s});
}

TEST_F(RegFormsTest, AnEmptyListLeavesNoEntryAndNoClosingSeparator)
{
    reg.WriteLastFiles({u"/club/a.run"_s});
    BuildLastFilesMenu(reg, menu, onClick);
    ASSERT_NE(Item(u"MnuFinLastFiles"_s), nullptr);

    // An empty first entry ends the list at once, so the rebuild has to take away FILE_00 and the
    // closing separator it made earlier.
    reg.WriteStrValue(u"LastFiles"_s, u"File_00"_s, QString());
    BuildLastFilesMenu(reg, menu, onClick);
    EXPECT_EQ(ItemNames(), (QStringList{u"MnuOuvrir"_s, u"MnuDebutLastFiles"_s, u"MnuQuitter"_s}));
}

TEST_F(RegFormsTest, EntriesGoAtTheEndWithoutTheOpeningSeparator)
{
    QMenu plain;
    plain.addAction(u"Ouvrir"_s)->setObjectName(u"MnuOuvrir"_s);
    reg.WriteLastFiles({u"/club/a.run"_s});
    // This menu has no MnuDebutLastFiles, so the entries are appended after the existing action.
    BuildLastFilesMenu(reg, plain, onClick);
    ASSERT_EQ(plain.actions().size(), 3);
    EXPECT_EQ(plain.actions()[1]->objectName(), u"FILE_00"_s);
    EXPECT_EQ(plain.actions()[2]->objectName(), u"MnuFinLastFiles"_s);
}

TEST_F(RegFormsTest, ChoosingARecentFileMovesItToTheTop)
{
    reg.WriteLastFiles({u"/club/a.run"_s, u"/club/b.run"_s, u"/club/c.run"_s});
    // The handler rebuilds the menu while the clicked action is still emitting its signal, so
    // entries are replaced under a running click. The rebuilt entries get the fixture's handler.
    BuildLastFilesMenu(reg, menu,
                       [this](const QString& path) { AddLastFile(reg, path, menu, onClick); });
    Item(u"FILE_02"_s)->trigger();
    EXPECT_EQ(reg.ReadLastFiles(),
              (QStringList{u"/club/c.run"_s, u"/club/a.run"_s, u"/club/b.run"_s}));
    EXPECT_EQ(Item(u"FILE_00"_s)->statusTip(), u"/club/c.run"_s);
    EXPECT_EQ(ItemNames().count(u"MnuFinLastFiles"_s), 1);
}

TEST_F(RegFormsTest, TheMenuOrderIsStored)
{
    reg.WriteLastFiles({u"/club/a.run"_s, u"/club/b.run"_s});
    BuildLastFilesMenu(reg, menu, onClick);
    // Leaves FILE_01 and adds FILE_05 at the very end, after MnuQuitter. Saving follows menu
    // position and renumbers: b becomes entry 0 and z entry 1. The path comes from the status tip,
    // as the caption here is just "a".
    menu.removeAction(Item(u"FILE_00"_s));
    menu.addAction(u"a"_s)->setObjectName(u"FILE_05"_s);
    menu.actions().constLast()->setStatusTip(u"/club/z.run"_s);
    SaveLastFilesFromMenu(reg, menu);
    EXPECT_EQ(reg.ReadLastFiles(), (QStringList{u"/club/b.run"_s, u"/club/z.run"_s}));
}

TEST_F(RegFormsTest, ALongPathIsShortenedInTheMiddle)
{
    const QString path = u"/home/club/documents/Korv/Events/saison 2026/manche 4/course.run"_s;
    reg.WriteLastFiles({path});
    BuildLastFilesMenu(reg, menu, onClick);
    const QString caption = Item(u"FILE_00"_s)->text();
    EXPECT_EQ(Item(u"FILE_00"_s)->statusTip(), path);
    // The folders are cut and the file name stays whole, within 160 pixels in the menu's font; the
    // status tip above keeps the full path.
    EXPECT_TRUE(caption.startsWith(u"/h"_s)) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(u".../course.run"_s)) << caption.toStdString();
    EXPECT_LE(QFontMetrics(menu.font()).horizontalAdvance(caption), 160);
}

TEST_F(RegFormsTest, RestoreFormKeepsTheWindowOnTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Each axis is judged alone: a position at or beyond the screen's size becomes 0, and the last
    // pixel, size - 1, is still accepted. A window stored at (30, screen height) thus returns to
    // (30, 0).
    const struct
    {
        int left;
        int top;
        QPoint expected;
    } cases[] = {
        {5000, 40, {0, 40}},
        {screen.width(), 40, {0, 40}},
        {screen.width() - 1, screen.height() - 1, {screen.width() - 1, screen.height() - 1}},
        {30, screen.height(), {30, 0}},
    };
    for (const auto& c : cases) {
        QWidget form;
        form.setObjectName(u"FMain"_s);
        Store(u"Forms\\FMain"_s, u"State"_s, 0);
        Store(u"Forms\\FMain"_s, u"Left"_s, c.left);
        Store(u"Forms\\FMain"_s, u"Top"_s, c.top);
        Store(u"Forms\\FMain"_s, u"Width"_s, 300);
        Store(u"Forms\\FMain"_s, u"Height"_s, 200);
        RestoreForm(reg, form);
        EXPECT_EQ(form.pos(), c.expected) << c.left << " " << c.top;
        EXPECT_EQ(form.size(), QSize(300, 200));
    }
}

TEST_F(RegFormsTest, RestoreFormAppliesOnlyWhatWasStored)
{
    QWidget form;
    form.setObjectName(u"FPilote"_s);
    form.setGeometry(10, 20, 330, 220);
    // With a single value stored, the left edge and the size keep what the form had before.
    Store(u"Forms\\FPilote"_s, u"Top"_s, 50);
    RestoreForm(reg, form);
    EXPECT_EQ(form.geometry(), QRect(10, 50, 330, 220));

    // State 2 means maximised: the stored Left of 99 is then ignored and the position stays at
    // (10, 50).
    Store(u"Forms\\FPilote"_s, u"State"_s, 2);
    Store(u"Forms\\FPilote"_s, u"Left"_s, 99);
    RestoreForm(reg, form);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.geometry().topLeft(), QPoint(10, 50));
}

TEST_F(RegFormsTest, AMaximisedWindowStoresOnlyItsState)
{
    QWidget form;
    form.setObjectName(u"FMain"_s);
    form.setGeometry(15, 25, 400, 300);
    SaveForm(reg, form);
    using V = TRecordingRegBackend::TValue;
    // The order counts, as the vectors are compared element by element. Visible is 0 because the
    // form was never shown.
    const std::vector<std::pair<QString, V>> normal{
        {u"State"_s, V(0u)},   {u"Left"_s, V(15u)},    {u"Top"_s, V(25u)},
        {u"Width"_s, V(400u)}, {u"Height"_s, V(300u)}, {u"Visible"_s, V(0u)},
    };
    EXPECT_EQ(WritesTo(u"Forms\\FMain"_s), normal);

    form.setWindowState(Qt::WindowMaximized);
    SaveForm(reg, form);
    // The second save may add one write, State 2. Writing the geometry too would overwrite the
    // normal placement with the maximised one.
    std::vector<std::pair<QString, V>> maximised = normal;
    maximised.emplace_back(u"State"_s, V(2u));
    EXPECT_EQ(WritesTo(u"Forms\\FMain"_s), maximised);

    // Restored later, the window gets back its normal placement.
    QWidget restored;
    restored.setObjectName(u"FMain"_s);
    // Puts the state back to normal, so the placement left by the first save applies.
    Store(u"Forms\\FMain"_s, u"State"_s, 0);
    RestoreForm(reg, restored);
    EXPECT_EQ(restored.geometry(), QRect(15, 25, 400, 300));
}

} // namespace
