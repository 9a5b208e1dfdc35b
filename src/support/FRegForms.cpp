/*
 * Moves two things between the preference store and the screen: the recent-file entries of a menu
 * and the placement of a window. The menu carries its own data: object names tell the recent-file
 * actions from the others, and the status tip of each holds the full path, which is what saving
 * reads back. Window values go under a key made from the object name, so two windows with the same
 * object name would share one placement.
 */
#include "support/FRegForms.h"

#include "support/Reg_.h"
#include "support/Str_.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString LastFileItemPrefix = u"FILE_"_s;
const QString FirstLastFilesItem = u"MnuDebutLastFiles"_s;
const QString EndOfLastFilesItem = u"MnuFinLastFiles"_s;
constexpr int LastFileCaptionWidth = 160;

enum TStoredWindowState { StateNormal = 0, StateMinimised = 1, StateMaximised = 2 };

QString FormKey(const QWidget& form)
{
    return u"Forms\\"_s + form.objectName();
}

// Minimised is tested first, so a window both minimised and maximised is stored as minimised. Full
// screen is stored as maximised and comes back as such.
TStoredWindowState StoredState(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return StateMinimised;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return StateMaximised;
    return StateNormal;
}

// Window flags outside the three placement ones are kept. A stored number other than 0, 1 or 2
// leaves the window as it is.
void ApplyState(QWidget& form, int stored)
{
    const Qt::WindowStates others =
        form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    switch (stored) {
    case StateNormal:
        form.setWindowState(others);
        break;
    case StateMinimised:
        form.setWindowState(others | Qt::WindowMinimized);
        break;
    case StateMaximised:
        form.setWindowState(others | Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

// The item is being removed while its own click may still be running: it goes later.
void RemoveItem(QMenu& menu, QAction* item)
{
    menu.removeAction(item);
    item->deleteLater();
}

} // namespace

void BuildLastFilesMenu(const TRegKey& reg, QMenu& menu, const TLastFileClick& onClick)
{
    const TArrayOfString paths = reg.ReadLastFiles();
    // menu.actions() returns a list of its own, so removing actions from the menu does not disturb
    // this loop.
    for (QAction* item : menu.actions()) {
        if (item->objectName() == EndOfLastFilesItem ||
            item->objectName().startsWith(LastFileItemPrefix))
            RemoveItem(menu, item);
    }

    // Taken again after the removals, so that the action following the marker cannot be an old
    // entry. When there is no marker, or it is the last item, before stays null and insertAction
    // appends.
    const QList<QAction*> items = menu.actions();
    QAction* before = nullptr;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() == FirstLastFilesItem) {
            before = i + 1 < items.size() ? items[i + 1] : nullptr;
            break;
        }
    }

    const QFontMetrics metrics(menu.font());
    const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    for (qsizetype index = 0; index < paths.size(); ++index) {
        const QString path = TrimLeftSafe(paths[index]);
        auto* item = new QAction(&menu);
        item->setObjectName(LastFileName(LastFileItemPrefix, static_cast<int>(index)));
        item->setStatusTip(path);
        QString caption = PathEllipsis(path, LastFileCaptionWidth, width);
        // The ampersands are doubled after the shortening, so the width is measured on the text as
        // displayed: "R&D" is measured as it is, then set as "R&&D" so that Qt shows the ampersand
        // instead of making a shortcut.
        item->setText(caption.replace(u'&', u"&&"_s));
        // The handler keeps its own copies of onClick and path, since the click comes after this
        // call has returned.
        QObject::connect(item, &QAction::triggered, &menu, [onClick, path] {
            if (onClick)
                onClick(path);
        });
        // Every insertion goes before the same action, so the entries end up in the order of the
        // store, with the closing separator after them.
        menu.insertAction(before, item);
    }
    if (!paths.isEmpty()) {
        auto* end = new QAction(&menu);
        end->setObjectName(EndOfLastFilesItem);
        end->setSeparator(true);
        end->setText(u"-"_s);
        end->setEnabled(false);
        menu.insertAction(before, end);
    }
}

void SaveLastFilesFromMenu(TRegKey& reg, const QMenu& menu)
{
    TArrayOfString paths;
    for (const QAction* item : menu.actions()) {
        if (item->objectName().startsWith(LastFileItemPrefix))
            paths.append(item->statusTip());
    }
    reg.WriteLastFiles(paths);
}

void AddLastFile(TRegKey& reg, const QString& path, QMenu& menu, const TLastFileClick& onClick)
{
    // The store is updated first, because the menu is rebuilt from what it then holds.
    reg.AddLastFile(path);
    BuildLastFilesMenu(reg, menu, onClick);
}

void RestoreForm(const TRegKey& reg, QWidget& form)
{
    const TRegKey::TUpdate update(reg);
    const QString key = FormKey(form);
    int state = StateNormal;
    if (reg.ReadIntValue(key, u"State"_s, state))
        ApplyState(form, state);
    // Tests the window itself rather than the stored number: a window that is already maximised
    // keeps its geometry even when no state was stored.
    if (StoredState(form.windowState()) != StateNormal)
        return;

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->size() : QSize();
    int left = form.x();
    // On a screen 1920 pixels wide a stored left of 2500 becomes 0, while 1900 is applied. Each
    // axis is moved alone, so a missing value leaves the other one in effect.
    if (reg.ReadIntValue(key, u"Left"_s, left))
        form.move(left < screenSize.width() ? left : 0, form.y());
    int top = form.y();
    if (reg.ReadIntValue(key, u"Top"_s, top))
        form.move(form.x(), top < screenSize.height() ? top : 0);
    int width = form.width();
    if (reg.ReadIntValue(key, u"Width"_s, width))
        form.resize(width, form.height());
    int height = form.height();
    if (reg.ReadIntValue(key, u"Height"_s, height))
        form.resize(form.width(), height);
    bool visible = form.isVisible();
    if (reg.ReadBoolValue(key, u"Visible"_s, visible))
        form.setVisible(visible);
}

void SaveForm(TRegKey& reg, const QWidget& form)
{
    const TRegKey::TUpdate update(reg);
    const QString key = FormKey(form);
    const TStoredWindowState state = StoredState(form.windowState());
    reg.WriteIntValue(key, u"State"_s, state);
    // The position, size and visibility from the last save in the normal state stay in the store;
    // those of a maximised or minimised window do not replace them.
    if (state != StateNormal)
        return;
    reg.WriteIntValue(key, u"Left"_s, form.x());
    reg.WriteIntValue(key, u"Top"_s, form.y());
    reg.WriteIntValue(key, u"Width"_s, form.width());
    reg.WriteIntValue(key, u"Height"_s, form.height());
    reg.WriteBoolValue(key, u"Visible"_s, form.isVisible());
}
