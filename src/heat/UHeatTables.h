#pragma once

#include "heat/UHeatView.h"
#include "reports/UGrid.h"
#include "support/Types_.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TManche;

// Every table of the heat window, computed from the view of a round so that the window only
// shows it: texts, and roles for the windows' colours (the car's colour on its number or lap
// column, finished and just-passed rows while the heat runs, best laps, corrected laps and
// totals). Slot s is row s + 1 and car number s + 1. A view without a round gives the headings
// and no car.

// The gap of car c to car r ranked before it: "+laps" when c has fewer laps, otherwise the
// difference of their total times as "nn:ss:zzz".
QString GapText(const TManche& manche, int c, int r);

// The name cells of the results and of the running order carry the pilot's car photo.

// Results: "N°", name, frequency, laps, time, gap, best lap, place and, when the track length
// is known, "Km/h".
TGrid ResultsGrid(const THeatView& view);
// Lap times: a column per car headed by its name, a row per lap (at least one).
TGrid LapTimesGrid(const THeatView& view);

// The lap-time grid kept from one passage to the next: it holds thousands of cells of which a
// passage changes one, so only the cells whose lap time changed are written again. The laps of
// a car that the lap audit suspects carry their reason; a car is audited again when its laps
// change.
class TLapTimesTable
{
public:
    const TGrid& Update(const THeatView& view);

private:
    void Restart(const THeatView& view);
    // Moves the best-lap role of the car's column to its best lap among the laps shown.
    void MarkBestLap(int slot, const TTimeArray& laps, int count, TDateTime best);
    void MarkSuspects(int slot, const TTimeArray& laps, int count, std::int64_t tempsMiniMs);

    TGrid grid_{1, 1};
    // The lap times the grid shows, by slot.
    std::vector<TTimeArray> shown_;
    // The row of each car's best lap as marked; -1 for none.
    std::vector<int> bestShown_;
    // The rows of each car's laps marked suspect.
    std::vector<std::vector<int>> suspectShown_;
};

// The cars in running order: place, number, name, laps, time, gaps to the first and the
// previous car, best lap.
TGrid OrderGrid(const THeatView& view);
// The car numbers in running order, each followed by a space.
QString OrderLabel(const THeatView& view);
// Category title up to its first "-", then " - " series " - " round.
QString HeatTitle(const THeatView& view);
// The running order for the second screen, fields separated by "|": a heading line, then one
// line per place.
QStringList RunningOrderLines(const THeatView& view);
// The car photo of each of those lines: 0 for the heading and for a pilot without photo.
std::vector<std::int32_t> RunningOrderPhotos(const THeatView& view);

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
