#pragma once

#include <memory>

class TCourse;

// Race night nuit (1 to 3) of a season over the same pilots, every round run, each night with its
// own results. Zoé Lefèvre is "Zoe Lefevre" on the first night and "Z. Lefèvre" on the second;
// the third night ran the Mini-Z finals.
std::unique_ptr<TCourse> SoireeDeSaison(int nuit);
