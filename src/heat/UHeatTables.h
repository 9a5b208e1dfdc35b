#pragma once

#include "reports/UGrid.h"
#include "support/Types_.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class THeatEngine;
class TManche;

// The text of every table of the heat window, computed from the engine's round so that the
// window only copies it. Slot s is row s + 1 and car number s + 1. An engine without a round
// gives the headings and no car.

// The gap of car c to car r ranked before it: "+laps" when c has fewer laps, otherwise the
// difference of their total times as "nn:ss:zzz".
QString GapText(const TManche& manche, int c, int r);

// Results: "N°", name, frequency, laps, time, gap, best lap, place and, when the track length
// is known, "Km/h".
TGrid ResultsGrid(const THeatEngine& engine);
// Lap times: a column per car headed by its name, a row per lap (at least one).
TGrid LapTimesGrid(const THeatEngine& engine);

// The lap-time grid kept from one passage to the next: it holds thousands of cells of which a
// passage changes one, so only the cells whose lap time changed are written again.
class TLapTimesTable
{
public:
    const TGrid& Update(const THeatEngine& engine);

private:
    void Restart(const THeatEngine& engine);

    TGrid grid_{1, 1};
    // The lap times the grid shows, by slot.
    std::vector<TTimeArray> shown_;
};

// The cars in running order: place, number, name, laps, time, gaps to the first and the
// previous car, best lap.
TGrid OrderGrid(const THeatEngine& engine);
// The car numbers in running order, each followed by a space.
QString OrderLabel(const THeatEngine& engine);
// Category title up to its first "-", then " - " series " - " round.
QString HeatTitle(const THeatEngine& engine);
// The running order for the second screen, fields separated by "|": a heading line, then one
// line per place.
QStringList RunningOrderLines(const THeatEngine& engine);

// The height of a results row: the data area shared among the slots, one pixel of each left for
// the line, kept from 20 to 83 pixels. A round without slots has no row to share it.
int ResultsRowHeight(int dataHeight, int slotCount);

// Manual correction of a finished round, as typed in the results grid. Laps: a whole number
// from 0 to 9999. Total time: "s", "m:s" or "h:m:s", whole numbers, minutes and seconds under
// 60, hours under 24, read the same way whatever the locale. Anything else reads as nothing.
constexpr std::int32_t MaxLapsTyped = 9999;
std::optional<std::int32_t> LapsTyped(const QString& text);
std::optional<TDateTime> TotalTimeTyped(const QString& text);

// A heat title as a file name: the characters that would cut or break a path ("/", "\\", ":",
// "*", "?", quotes, "<", ">", "|") become "-".
QString ExportTitleName(const QString& titre);

// The colour of a car in the graphs, by slot.
QColor CarColour(int slot);
