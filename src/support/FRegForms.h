#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;
class TRegKey;

// The parts of the preference store that work on windows and menus: the recent-file entries of
// the "Fichier" menu and the placement of a window under "Forms\" + its object name.

// Called with the full path of the recent file chosen in the menu.
using TLastFileClick = std::function<void(const QString& path)>;

// Replaces the recent-file entries ("FILE_00" ...) after the item "MnuDebutLastFiles" (at the end
// when there is none), closed by the separator "MnuFinLastFiles" when there is any entry. The
// status tip of each entry holds its path; the caption is the path shortened to 160 pixels.
void BuildLastFilesMenu(const TRegKey& reg, QMenu& menu, const TLastFileClick& onClick);
// Stores the paths of the recent-file entries of the menu, in menu order.
void SaveLastFilesFromMenu(TRegKey& reg, const QMenu& menu);
// Puts path at the top of the recent files and rebuilds the menu.
void AddLastFile(TRegKey& reg, const QString& path, QMenu& menu, const TLastFileClick& onClick);

// Applies the stored state; for a normal window also the stored position (a left or top beyond
// the primary screen becomes 0), size and visibility. Only what was stored is applied.
void RestoreForm(const TRegKey& reg, QWidget& form);
// Stores the state; for a normal window also position, size and visibility.
void SaveForm(TRegKey& reg, const QWidget& form);
