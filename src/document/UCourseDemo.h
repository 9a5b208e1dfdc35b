#pragma once

#include <QString>

#include <memory>

class TCourse;
class TManche;

// The demonstration race: a race night half run, to try the program without a club's race.
// Two categories with pilots (frequencies, transponders, car photos), their series, finished
// rounds with laps and, in the first series, a round still to run whose pilots carry the
// transponders 1 to 6. In the first round of the first series, one crossing of Paul Martin's
// car was not read: one of his laps holds two.
std::unique_ptr<TCourse> CourseDemo();

// Laps of 9 to 12 seconds for every pilot of the round, each at a pace of his own that the seed
// varies, over the round's minutes; the round is finished.
void ToursDemo(TManche& manche, int graine);

// The demonstration race's file name, in the language in force, without extension.
QString NomCourseDemo();
// A path for a new copy of the demonstration race in dossier that names no existing file:
// "NAME.run", else "NAME (2).run", "NAME (3).run" ...
QString CheminCourseDemo(const QString& dossier);
// Writes a new copy of the demonstration race in dossier (created when missing) and returns its
// path. Raises EFichier when it cannot be written.
QString EcritCourseDemo(const QString& dossier);
