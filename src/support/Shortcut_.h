#pragma once

#include <QString>

// The program's shortcuts as desktop entries: "Korv/Korv.desktop" in the applications menu
// folder and "Korv.desktop" on the desktop.

// The text of a desktop entry starting executable (no arguments) in workingFolder; empty when
// one of the paths holds a control character that an entry cannot carry.
QString DesktopEntryText(const QString& executable, const QString& workingFolder);

// Creates both shortcuts unless the menu one exists already; true when the menu one was made.
// Each is written whole or not at all; the desktop one is left out when its folder is missing.
bool CreateShortcuts(const QString& applicationsFolder, const QString& desktopFolder,
                     const QString& executable, const QString& workingFolder);

// The shortcuts of the running program in the user's folders; any failure is ignored.
void CreateProgramShortcuts();
