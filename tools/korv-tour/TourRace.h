#pragma once

#include <memory>

class TCourse;

// A race night half run: two categories with pilots (frequencies, transponders, photos), their
// series, finished rounds with laps and, in the first series, a round still to run whose pilots
// carry the transponders 1 to 6.
std::unique_ptr<TCourse> CourseDeVisite();

// Race night nuit (1 to 3) of a season over the same pilots, every round run, each night with its
// own results. Zoé Lefèvre is "Zoe Lefevre" on the first night and "Z. Lefèvre" on the second;
// the third night ran the Mini-Z finals.
std::unique_ptr<TCourse> SoireeDeSaison(int nuit);
