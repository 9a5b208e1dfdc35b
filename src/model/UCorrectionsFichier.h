#pragma once

#include <QByteArray>
#include <QString>

class TCourse;

// The marks of the results corrected by hand (and the audit flags dismissed) live beside the
// race, in "RACE.run.corrections": the race file's layout has no room for them. The side file
// is text, one line a mark, and names the race file it goes with by the digest of its bytes, so
// that a race file written since by something else leaves the marks unread rather than placed
// on other results:
//
//   korv-corrections 1
//   race <SHA-256 of the race file, hexadecimal>
//   laps C S R SLOT       a lap count typed in (or lowered during the heat)
//   time C S R SLOT       a total time typed in
//   dismissed C S R lap|source SLOT POSITION MS
//
// C, S and R count categories, series and rounds from 1; SLOT counts from 0. The file is never
// required: missing, damaged or for another race file, it is ignored.

QString FichierCorrections(const QString& fichierCourse);

// The side file of a race whose file holds octetsCourse; empty when no round has a mark.
QByteArray TexteCorrections(const TCourse& course, const QByteArray& octetsCourse);
// Puts the marks of texte on the rounds of course, read from a file that holds octetsCourse.
// False, the course left as it was, when texte is damaged or goes with another race file;
// a line naming a round or a car the race does not have is left out.
bool LitCorrections(TCourse& course, const QByteArray& octetsCourse, const QByteArray& texte);
