/*
 * Turns a heat's view into what the windows show: the results by car, the lap times, the running
 * order, a title and plain text lines, and reads back the lap counts and times typed in. Slots,
 * places and laps count from 0 in the data; in the grids row 0 holds the headings, so number n is
 * shown in row n + 1 (or column n + 1 for a car's lap times). Most functions build their result
 * afresh from the view they are given. TLapTimesTable alone keeps its grid between calls, with a
 * record of what it last wrote there, so that Update rewrites only the lap times that changed.
 */
#include "heat/UHeatTables.h"

#include "heat/ULapAudit.h"
#include "model/UCategorie.h"
#include "model/UManche.h"
#include "model/UPilote.h"
#include "model/USerie.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include <QLocale>
#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A negative index would turn into a huge one here, so the range must be settled before the call.
std::size_t At(int index)
{
    return static_cast<std::size_t>(index);
}

// Car numbers, places and lap counts: the tables show hundreds of them at every passage.
QString NumberText(int value)
{
    // Built once, at the first call. Copying a QString only shares its data, so numbers from 0 to
    // 999 cost no new allocation; the others are formatted each time.
    static const std::vector<QString> texts = [] {
        std::vector<QString> all(1000);
        for (int n = 0; n < 1000; ++n)
            all[At(n)] = QString::number(n);
        return all;
    }();
    return value >= 0 && value < 1000 ? texts[At(value)] : QString::number(value);
}

// km/h over the whole heat, "%3.3f" with the system's decimal separator; empty with a total of 0.
QString SpeedText(const TManche& manche, int slot, int longueurPiste, QChar decimalPoint)
{
    const TDateTime total = manche.TempsTotal[At(slot)];
    if (total == 0)
        return {};
    // A total that is not zero can still come to no milliseconds, so the divisor is tested again
    // before the division.
    const double seconds = static_cast<double>(TimeOfDayMilliseconds(total)) / 1000.0;
    if (seconds == 0)
        return {};
    // Metres over seconds, times 3.6, gives km/h: 100 laps of 30 m in 300 s are 3000 * 3.6 / 300 =
    // 36.000. QString::number writes a point whatever the locale, hence the replacement
    // afterwards.
    const double distance = static_cast<double>(manche.Tours[At(slot)] * longueurPiste);
    QString text = QString::number(distance * 3.6 / seconds, 'f', 3);
    return decimalPoint == u'.' ? text : text.replace(u'.', decimalPoint);
}

// The locale gives its separator as a string, while the callers need one character; a separator of
// any other length falls back to the point.
QChar DecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.front() : u'.';
}

// The text for a slot without a pilot comes from the caller, as the lap times use a shorter one
// than the other tables.
QString PilotName(const THeatView& view, int slot, const QString& unknown)
{
    const TPilote* pilote = view.SlotPilot(slot);
    return pilote ? pilote->NomPilote : unknown;
}

QString Frequency(const TManche& manche, const TPilote& pilote, int slot)
{
    if (pilote.Frequences.isEmpty())
        return {};
    // An index outside the pilot's list falls back to the first frequency, which exists because an
    // empty list has already returned.
    const int index = manche.FreqIdx(slot);
    return pilote.Frequences[index >= 0 && index < pilote.Frequences.size() ? index : 0];
}

// A car's row from column from on: finished, or just past the line, while its heat runs.
void MarkCarRow(TGrid& grid, int row, int from, const THeatView& view, int slot)
{
    // Finished wins over highlighted. Both roles are written even when false, so a mark left by an
    // earlier state goes away.
    const bool finished = view.Finished(slot);
    const bool highlighted = !finished && view.Highlighted(slot);
    for (int col = from; col < grid.ColCount(); ++col) {
        TCellRoles& roles = grid.EditRoles(col, row);
        roles.finished = finished;
        roles.highlighted = highlighted;
    }
}

// The lap count and total time of a car typed in by hand or lowered during the heat.
void MarkCorrections(TGrid& grid, int row, int lapsCol, int timeCol, const THeatView& view,
                     int slot)
{
    grid.EditRoles(lapsCol, row).corrected = view.corrections.tours.contains(slot);
    grid.EditRoles(timeCol, row).corrected = view.corrections.tempsTotal.contains(slot);
}

// A car's best lap; blank while it has none (a car with one lap has only the lap from the
// start, which is never a best lap).
QString BestLapText(TDateTime best)
{
    return best >= TManche::PasDeMeilleurTour ? QString() : FormatNnSsZzz(best);
}

// The slot holding the best lap of the round; -1 while no car has one.
int RoundBestLapSlot(const TManche& manche, int slotCount)
{
    // The comparison is strict, so of two cars with the same best lap the lower slot keeps it.
    // Cars without a lap or without a best lap are passed over, which leaves -1 when no car
    // qualifies.
    int best = -1;
    for (int slot = 0; slot < slotCount; ++slot)
        if (manche.Tours[At(slot)] > 0 &&
            manche.MeilleurTour[At(slot)] < TManche::PasDeMeilleurTour &&
            (best < 0 || manche.MeilleurTour[At(slot)] < manche.MeilleurTour[At(best)]))
            best = slot;
    return best;
}

// Widths beyond the last column are ignored, so ResultsGrid can pass nine of them even when its
// speed column is absent.
void SetWidths(TGrid& grid, std::initializer_list<int> widths)
{
    int col = 0;
    for (const int width : widths)
        if (col < grid.ColCount())
            grid.SetColWidth(col++, width);
}

} // namespace

QString GapText(const TManche& manche, int c, int r)
{
    const int behind = manche.Tours[At(r)] - manche.Tours[At(c)];
    if (behind > 0)
        return u'+' % NumberText(behind);
    return FormatNnSsZzz(std::abs(manche.TempsTotal[At(c)] - manche.TempsTotal[At(r)]));
}

namespace {

// The gap of car c to car r in a cell: laps behind, or a time.
void SetGap(TGrid& grid, int col, int row, const TManche& manche, int c, int r)
{
    grid.SetCell(col, row, GapText(manche, c, r));
    // This must stay the same test as in GapText, or the cell's kind would no longer match its
    // text.
    grid.EditRoles(col, row).kind =
        manche.Tours[At(r)] > manche.Tours[At(c)] ? TCellKind::LapsBehind : TCellKind::Duration;
}

// A time or a number in a cell; an empty cell is of no kind.
void SetTime(TGrid& grid, int col, int row, const QString& text, TCellKind kind)
{
    grid.SetCell(col, row, text);
    grid.EditRoles(col, row).kind = text.isEmpty() ? TCellKind::Text : kind;
}

} // namespace

// One row per slot, in slot order; the place is only a column, so a car keeps its row throughout
// the heat.
TGrid ResultsGrid(const THeatView& view)
{
    const bool speed = view.params.LongueurPiste != 0;
    const QChar decimalPoint = DecimalPoint();
    const int slotCount = view.SlotCount();
    // The ninth column, the speed, exists only when the track's length is known. The headings and
    // widths list it regardless, and their loops stop at the grid's column count.
    TGrid grid(speed ? 9 : 8, slotCount + 1);
    SetWidths(grid, {20, 220, 70, 50, 70, 70, 80, 50, 70});
    const TLang& lang = Lang();
    const QString headings[] = {
        u"N°"_s,
        lang.Texte(3, u"Nom"_s),
        lang.Texte(4, u"Fréquence"_s),
        lang.Texte(4002, u"Tours"_s),
        lang.Texte(4003, u"Temps"_s),
        lang.Texte(6003, u"Écart"_s),
        lang.Texte(4004, u"M. Tour"_s),
        lang.Texte(4001, u"Place"_s),
        u"Km/h"_s,
    };
    for (int col = 0; col < grid.ColCount(); ++col)
        grid.SetCell(col, 0, headings[col]);
    if (!view.Loaded())
        return grid;

    const TManche& manche = *view.manche;
    const TIntArray& ordre = view.ordre;
    const int leader = ordre.empty() ? -1 : ordre.front();
    // The order lists slots by place, so each place is written into its slot's row: with {2, 0,
    // 1}, slot 2 gets place 1 in row 3.
    for (int place = 0; place < static_cast<int>(ordre.size()); ++place)
        grid.SetCell(7, ordre[At(place)] + 1, NumberText(place + 1));
    const int bestLapSlot = RoundBestLapSlot(manche, slotCount);
    for (int slot = 0; slot < slotCount; ++slot) {
        const int row = slot + 1;
        grid.SetCell(0, row, NumberText(slot + 1));
        // Column 0 carries the car's slot and nothing else; the finished and highlighted marks
        // start at column 1.
        grid.SetRoles(0, row, {.carSlot = slot});
        MarkCarRow(grid, row, 1, view, slot);
        MarkCorrections(grid, row, 3, 4, view, slot);
        const TPilote* pilote = view.SlotPilot(slot);
        // A slot without a pilot keeps its number, place and marks, but its other cells stay
        // blank.
        if (!pilote) {
            grid.SetCell(1, row, u"???"_s);
            continue;
        }
        const int laps = manche.Tours[At(slot)];
        grid.SetCell(1, row, pilote->NomPilote);
        grid.EditRoles(1, row).photo = pilote->Photo;
        grid.SetCell(2, row, Frequency(manche, *pilote, slot));
        grid.SetCell(3, row, NumberText(laps));
        if (laps != 0) {
            SetTime(grid, 4, row, FormatLongTime(manche.TempsTotal[At(slot)]),
                    TCellKind::ClockTime);
            SetTime(grid, 6, row, BestLapText(manche.MeilleurTour[At(slot)]), TCellKind::Duration);
            if (slot == bestLapSlot)
                grid.EditRoles(6, row).bestLap = true;
            if (slot != leader)
                SetGap(grid, 5, row, manche, slot, leader);
        }
        // Outside the test on laps: a car with a total time but no lap shows a speed of zero,
        // while a zero total leaves the cell empty.
        if (speed)
            SetTime(grid, 8, row, SpeedText(manche, slot, view.params.LongueurPiste, decimalPoint),
                    TCellKind::Decimal);
    }
    return grid;
}

// The table is temporary: its first Update fills the whole grid, which is copied into the result
// before the table is destroyed.
TGrid LapTimesGrid(const THeatView& view)
{
    return TLapTimesTable().Update(view);
}

// Empties the grid together with the three records of what it shows. They must be reset as one,
// since Update and the marking methods trust the records instead of reading the cells. A best row
// of -1 means that none is marked.
void TLapTimesTable::Restart(const THeatView& view)
{
    shown_.assign(At(view.SlotCount()), {});
    bestShown_.assign(At(view.SlotCount()), -1);
    suspectShown_.assign(At(view.SlotCount()), {});
    grid_ = TGrid(view.SlotCount() + 1, 1);
    grid_.SetColWidth(0, 30);
    for (int col = 1; col < grid_.ColCount(); ++col)
        grid_.SetColWidth(col, 64);
}

void TLapTimesTable::MarkBestLap(int slot, const TTimeArray& laps, int count, TDateTime best)
{
    const int col = slot + 1;
    // The first lap, from the start, is never a car's best lap.
    const auto first = laps.begin();
    // The best lap is found by its exact value, from the second lap on. Laps {15, 12, 11, 12} with
    // a best of 11 give index 2, so row 3. A value that is not found gives count, as does a car
    // with fewer than two laps, and then no row is marked.
    const int lap =
        count > 1 ? static_cast<int>(std::find(first + 1, first + count, best) - first) : count;
    const int bestRow = lap < count ? lap + 1 : -1;
    int& shownRow = bestShown_[At(slot)];
    if (shownRow == bestRow)
        return;
    // The row marked earlier may have gone when the grid shrank, so it is checked before its mark
    // is removed.
    if (shownRow > 0 && shownRow < grid_.RowCount())
        grid_.EditRoles(col, shownRow).bestLap = false;
    if (bestRow > 0)
        grid_.EditRoles(col, bestRow).bestLap = true;
    shownRow = bestRow;
}

// Removes the car's former marks, then audits all its counted laps again and remembers the rows
// marked, so that the next call can clear them.
void TLapTimesTable::MarkSuspects(int slot, const TTimeArray& laps, int count,
                                  std::int64_t tempsMiniMs)
{
    const int col = slot + 1;
    std::vector<int>& rows = suspectShown_[At(slot)];
    for (const int row : rows)
        if (row < grid_.RowCount())
            grid_.EditRoles(col, row).suspect.clear();
    rows.clear();
    // Only the laps that count are audited; the times kept beyond a lowered lap count stay out.
    const TTimeArray counted(laps.begin(), laps.begin() + count);
    for (const TAlerteTour& alerte : AuditeVoiture(slot, counted, Settings().Audit, tempsMiniMs)) {
        grid_.EditRoles(col, alerte.tour + 1).suspect = alerte.raison;
        rows.push_back(alerte.tour + 1);
    }
}

// Brings the grid in line with the view: sizes it, drops the records of vanished rows, then
// compares each car's laps with those last shown. The reference returned is to the table's own
// grid, which the next call changes.
const TGrid& TLapTimesTable::Update(const THeatView& view)
{
    const TManche* manche = view.manche; // null only when there is no slot either
    const int slotCount = view.SlotCount();
    // The grid follows whatever round the engine holds: every lap time shown is compared.
    if (grid_.ColCount() != slotCount + 1)
        Restart(view);

    // At least the headings and one lap row. A car with 12 laps counted but 14 times kept needs 15
    // rows.
    int rows = 2;
    // A lap count corrected down keeps its lap times, and the grid keeps their rows.
    for (int slot = 0; slot < slotCount; ++slot)
        rows = std::max({rows, manche->Tours[At(slot)] + 1,
                         static_cast<int>(manche->TempsParTour[At(slot)].size()) + 1});
    const int oldRows = grid_.RowCount();
    grid_.Resize(grid_.ColCount(), rows);
    for (int row = oldRows; row < rows; ++row)
        grid_.SetCell(0, row, NumberText(row));
    // The cells of these laps went with the resize. Keeping their records would make the clearing
    // loop below write past the last row, and would pass the laps off as still shown if the rows
    // came back.
    for (TTimeArray& laps : shown_)
        if (static_cast<int>(laps.size()) > rows - 1)
            laps.resize(At(rows - 1));

    grid_.SetCell(0, 0, Lang().Texte(4010, u"Tour"_s));
    for (int slot = 0; slot < slotCount; ++slot) {
        const int col = slot + 1;
        grid_.SetCell(col, 0, PilotName(view, slot, u"??"_s));
        grid_.EditRoles(col, 0).carSlot = slot;
        const TTimeArray& laps = manche->TempsParTour[At(slot)];
        // The lap count and the list of times can differ after a correction; only laps covered by
        // both are shown.
        const int count = std::min(manche->Tours[At(slot)], static_cast<int>(laps.size()));
        TTimeArray& shown = shown_[At(slot)];
        // Taken before the record is cut to size, otherwise a removed lap would go unnoticed and
        // the audit would not run again.
        bool changed = static_cast<int>(shown.size()) != count;
        for (int lap = count; lap < static_cast<int>(shown.size()); ++lap)
            SetTime(grid_, col, lap + 1, QString(), TCellKind::Text);
        if (static_cast<int>(shown.size()) > count)
            shown.resize(At(count));
        // With {15, 12} shown and {15, 11, 13} to show, lap 0 is skipped, lap 1 is rewritten in
        // row 2 and lap 2 is added in row 3. The record grows in step with the index, so it is
        // never more than one entry short.
        for (int lap = 0; lap < count; ++lap) {
            const TDateTime value = laps[At(lap)];
            if (lap == static_cast<int>(shown.size()))
                shown.push_back(value);
            else if (shown[At(lap)] == value)
                continue;
            else
                shown[At(lap)] = value;
            SetTime(grid_, col, lap + 1, FormatNnSsZzz(value), TCellKind::Duration);
            changed = true;
        }
        // Checked at every update, as the best lap can change while the lap times do not; the
        // audit, which goes over all the car's laps, waits for a change.
        MarkBestLap(slot, laps, count, manche->MeilleurTour[At(slot)]);
        if (changed)
            MarkSuspects(slot, laps, count, DateTimeToMilliseconds(view.params.MinLapTime));
    }
    return grid_;
}

// One row per place, holding only the cars in the order, so a car changes row as it gains or loses
// places; column 1 carries its slot.
TGrid OrderGrid(const THeatView& view)
{
    const TIntArray& ordre = view.ordre;
    TGrid grid(8, static_cast<int>(ordre.size()) + 1);
    SetWidths(grid, {40, 30, 220, 70, 70, 70, 80, 64});
    const TLang& lang = Lang();
    const QString headings[] = {
        lang.Texte(4001, u"Place"_s),      u"N°"_s,
        lang.Texte(3, u"Nom"_s),           lang.Texte(4002, u"Tours"_s),
        lang.Texte(4003, u"Temps"_s),      lang.Texte(6004, u"Écart 1er"_s),
        lang.Texte(13980, u"Écart N-1"_s), lang.Texte(4004, u"M. Tour"_s),
    };
    for (int col = 0; col < 8; ++col)
        grid.SetCell(col, 0, headings[col]);
    if (!view.Loaded())
        return grid;
    const TManche& manche = *view.manche;
    const int bestLapSlot = RoundBestLapSlot(manche, view.SlotCount());
    for (int place = 0; place < static_cast<int>(ordre.size()); ++place) {
        const int row = place + 1;
        const int slot = ordre[At(place)];
        const int laps = manche.Tours[At(slot)];
        grid.SetCell(0, row, NumberText(place + 1));
        grid.SetCell(1, row, NumberText(slot + 1));
        MarkCarRow(grid, row, 1, view, slot);
        grid.EditRoles(1, row).carSlot = slot;
        MarkCorrections(grid, row, 3, 4, view, slot);
        grid.EditRoles(7, row).bestLap = slot == bestLapSlot;
        grid.SetCell(2, row, PilotName(view, slot, u"???"_s));
        if (const TPilote* pilote = view.SlotPilot(slot))
            grid.EditRoles(2, row).photo = pilote->Photo;
        grid.SetCell(3, row, NumberText(laps));
        if (laps == 0)
            continue;
        SetTime(grid, 4, row, FormatLongTime(manche.TempsTotal[At(slot)]), TCellKind::ClockTime);
        SetTime(grid, 7, row, BestLapText(manche.MeilleurTour[At(slot)]), TCellKind::Duration);
        // The leader has no gap. For second place both columns show the same gap, as the car ahead
        // is the leader.
        if (place > 0) {
            SetGap(grid, 5, row, manche, slot, ordre.front());
            SetGap(grid, 6, row, manche, slot, ordre[At(place - 1)]);
        }
    }
    return grid;
}

QString OrderLabel(const THeatView& view)
{
    QString label;
    // Room for two digits and a space per car; a longer number only makes the string grow.
    label.reserve(static_cast<qsizetype>(view.ordre.size()) * 3);
    for (const int slot : view.ordre)
        label += NumberText(slot + 1) % u' ';
    return label;
}

QString HeatTitle(const THeatView& view)
{
    if (!view.Loaded())
        return {};
    const QString& categorie = view.categorie->Libelle;
    // Only the part of the category's name before its first hyphen is used: "GT-Junior" gives
    // "GT". A name without a hyphen is kept whole.
    const qsizetype hyphen = categorie.indexOf(u'-');
    return (hyphen < 0 ? categorie : categorie.left(hyphen)) % u" - " % view.serie->Libelle %
           u" - " % view.manche->Libelle;
}

// Fields are separated by '|', headings first. The leader's line stops after its laps, with four
// fields; the following lines add the gap to the first and the gap to the car ahead.
QStringList RunningOrderLines(const THeatView& view)
{
    const TLang& lang = Lang();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(view.ordre.size()) + 1);
    lines << u"P|N°|"_s % lang.Texte(3, u"Nom"_s) % u'|' % lang.Texte(4010, u"T"_s) % u'|' %
                 lang.Texte(6004, u"Écart 1er"_s) % u'|' % lang.Texte(13980, u"Écart préc."_s);
    if (!view.Loaded())
        return lines;
    const TManche& manche = *view.manche;
    const TIntArray& ordre = view.ordre;
    for (int place = 0; place < static_cast<int>(ordre.size()); ++place) {
        const int slot = ordre[At(place)];
        const QString laps = view.SlotPilot(slot) ? NumberText(manche.Tours[At(slot)]) : QString();
        QString line = NumberText(place + 1) % u'|' % NumberText(slot + 1) % u'|' %
                       PilotName(view, slot, u"???"_s) % u'|' % laps;
        if (place > 0)
            line += u'|' % GapText(manche, slot, ordre.front()) % u'|' %
                    GapText(manche, slot, ordre[At(place - 1)]);
        lines << line;
    }
    return lines;
}

std::vector<std::int32_t> RunningOrderPhotos(const THeatView& view)
{
    // The leading 0 stands for the heading line, so that for a held round photo n goes with line n
    // of RunningOrderLines.
    std::vector<std::int32_t> photos{0};
    for (const int slot : view.ordre) {
        const TPilote* pilote = view.Loaded() ? view.SlotPilot(slot) : nullptr;
        photos.push_back(pilote ? pilote->Photo : 0);
    }
    return photos;
}

QColor CarColour(int slot)
{
    static const std::array<QColor, 10> colours = {
        QColor(255, 0, 0),   QColor(0, 0, 255),   QColor(255, 0, 255), QColor(0, 255, 255),
        QColor(0, 255, 0),   QColor(128, 128, 0), QColor(128, 0, 0),   QColor(128, 128, 128),
        QColor(0, 128, 128), QColor(0, 128, 0),
    };
    // Colours repeat every ten cars. The second modulo brings a negative slot back into range: -1
    // gives 9, and 10 gives 0.
    return colours[At(((slot % 10) + 10) % 10)];
}

// Shares the height among the cars within bounds: 400 for 8 cars gives 49, 100 for 10 gives 9,
// raised to 20, and 2000 for 10 gives 199, cut to 83. Without a slot there is nothing to divide
// by, so the lowest height is returned.
int ResultsRowHeight(int dataHeight, int slotCount)
{
    constexpr int Lowest = 20;
    constexpr int Highest = 83;
    if (slotCount <= 0)
        return Lowest;
    return std::clamp(dataHeight / slotCount - 1, Lowest, Highest);
}

// Zero is a valid count, so a refused text gives no value instead of 0. The limit itself is
// accepted.
std::optional<std::int32_t> LapsTyped(const QString& text)
{
    bool ok = false;
    const int laps = text.trimmed().toInt(&ok, 10);
    if (!ok || laps < 0 || laps > MaxLapsTyped)
        return std::nullopt;
    return laps;
}

// Reads "s", "m:s" or "h:m:s": "5:30" is 5 minutes 30 seconds, and parts left out count as 0. "90"
// is refused, since seconds must stay below 60; so are an empty part, a sign, and more than two
// digits. At most three parts get through, which keeps the index within both arrays.
std::optional<TDateTime> TotalTimeTyped(const QString& text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    // Seconds last, then minutes, then hours.
    constexpr int Limits[] = {60, 60, 24};
    int values[] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[parts.size() - 1 - i];
        const bool digits = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (!digits || part.size() > 2)
            return std::nullopt;
        values[i] = part.toInt();
        if (values[i] >= Limits[i])
            return std::nullopt;
    }
    return EncodeTime(values[2], values[1], values[0], 0);
}

// Replaces the characters that Windows refuses in file names by hyphens: "Finale A/B" becomes
// "Finale A-B".
QString ExportTitleName(const QString& titre)
{
    QString nom = titre;
    for (const QChar c : QStringView(u"/\\:*?\"<>|"))
        nom.replace(c, u'-');
    return nom;
}
