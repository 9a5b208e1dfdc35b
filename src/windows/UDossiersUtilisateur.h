#pragma once

#include "support/Notifier_.h"
#include "support/UChemin.h"

#include <QString>
#include <QStringList>

// The user's folders at the start of the program: what an older copy kept beside itself comes
// over once, and a folder that cannot be written is said at once rather than at the first save.

// The mark of the copy in the user's data folder: the folder copied from and the files copied.
QString MarqueAncienneInstallation(const TDossiers& dossiers);

// Copies the user's files an older copy kept in its program folder (pilot bank, frequency
// list, events, tracks, personal photos and their list) into the user's data folder, once: the
// mark says it was done. Never moves, never overwrites a file of the data folder; when a copy
// fails, no mark is left and the next start tries again. The files copied, relative to the data
// folder.
QStringList CopieAncienneInstallation(const TDossiers& dossiers);

// The user's data and state folders that cannot be written, created when missing.
QStringList DossiersNonEcrits(const TDossiers& dossiers);

// At start: the copy, the folders "Events" and "tracks" the file windows open in, and one error
// for each folder that cannot be written, with its path.
void PrepareDossiersUtilisateur(const TDossiers& dossiers, TNotifier& notifier);
