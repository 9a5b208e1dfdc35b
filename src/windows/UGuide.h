#pragma once

#include <QString>

// The user guide shipped with the program: one HTML page per language in the folder "guide"
// of the shipped files, its pictures beside them.

// "fr", "en" or "es" for the language in force (its file name; empty for French).
QString CodeLangue(const QString& langue);
// The guide's page in that language: DOSSIER/guide/CODE/index.html.
QString PageGuide(const QString& dossierFournis, const QString& langue);
