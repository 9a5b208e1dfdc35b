#pragma once

#include <QString>
#include <QStringList>

// The program's shortcuts as desktop entries: "Korv/Korv.desktop" in the applications menu
// folder and "Korv.desktop" on the desktop.

// The text of a desktop entry starting executable in workingFolder, with the race file opened
// from a file manager as its argument; empty when one of the paths holds a control character
// that an entry cannot carry.
QString DesktopEntryText(const QString& executable, const QString& workingFolder);
// The shared MIME package declaring the race files ("*.run").
QString RaceMimePackageText();

// Creates both shortcuts unless the menu one exists already; true when the menu one was made.
// The race files' MIME package goes to "mime/packages" beside the applications folder.
// Each is written whole or not at all; the desktop one is left out when its folder is missing.
bool CreateShortcuts(const QString& applicationsFolder, const QString& desktopFolder,
                     const QString& executable, const QString& workingFolder);

// A menu entry "korv.desktop" of an installed package is in one of those applications folders.
bool SystemMenuEntryIn(const QStringList& applicationsFolders);
// The shortcuts of the running program in the user's folders, unless the system's applications
// folders hold the menu entry of an installed package; any failure is ignored.
void CreateProgramShortcuts();

// What an explicit request for the shortcuts found and did, for each of the two.
enum class TRaccourci { Cree, Present, Echec };
struct TRaccourcisCrees
{
    TRaccourci Menu = TRaccourci::Echec;
    TRaccourci Bureau = TRaccourci::Echec;
};
// Creates each shortcut that is missing and leaves the others as they are; the race files'
// MIME package goes with a new menu one.
TRaccourcisCrees CreateMissingShortcuts(const QString& applicationsFolder,
                                        const QString& desktopFolder, const QString& executable,
                                        const QString& workingFolder);
// The same for the running program in the user's folders.
TRaccourcisCrees CreateMissingProgramShortcuts();
