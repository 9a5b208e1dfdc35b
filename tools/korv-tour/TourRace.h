#pragma once

#include <memory>

class TCourse;

// A race night half run: two categories with pilots (frequencies, transponders, photos), their
// series, finished rounds with laps and, in the first series, a round still to run whose pilots
// carry the transponders 1 to 6.
std::unique_ptr<TCourse> CourseDeVisite();
