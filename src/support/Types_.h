#pragma once

#include <QStringList>

#include <cstdint>
#include <vector>

// A instant or a duration: days as a double (one hour = 1/24), local wall clock, no time zone.
using TDateTime = double;

using TIntArray = std::vector<std::int32_t>;
using TTimeArray = std::vector<TDateTime>;
// One lap-time list per pilot of a round.
using TTpsParTour = std::vector<TTimeArray>;
using TArrayOfString = QStringList;
