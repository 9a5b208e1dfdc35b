/*
 * Runs one round of a race again without its hardware, from a script of timed events or from a
 * recorded journal, then writes the results grid as CSV and, with --out, saves the race.
 * ParseOptions settles the command line first; RunReplay then hands a journal to ReplayJournal or
 * reads the script with ReadEvents. For a script, the clock is set to an event's time before Play
 * passes the event to the THeatSession, which holds that same clock. The race belongs to a
 * TDocument, and Pick returns references into it, so the document must outlive the session.
 */
#include "Cli.h"
#include "CliOptions.h"
#include "HeatQuiet.h"

#include "devices/USound.h"
#include "devices/UWiimoteDetection.h"
#include "document/UDocument.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatSession.h"
#include "heat/UHeatTables.h"
#include "heat/UJournal.h"
#include "heat/URejoue.h"
#include "model/UCourse.h"
#include "model/UFichier.h"
#include "reports/UGrid.h"
#include "support/Fichier_.h"
#include "support/Notifier_.h"
#include "support/Time_.h"
#include "support/USettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Time as the script says it is.
class TReplayClock : public TClock
{
public:
    TDateTime Now() const override { return now_; }
    std::uint32_t Tick() const override { return tick_; }
    // Date and tick are set together from one offset, so they cannot drift apart: a start of
    // 14:00:00 and 1500 ms give 14:00:01.500 and a tick of 1500.
    void Set(TDateTime start, std::int64_t ms)
    {
        now_ = start + MillisecondsToDateTime(ms);
        // The tick is 32 bits wide and wraps to 0 at 4294967296 ms, a little under 50 days, while
        // now_ keeps counting.
        tick_ = static_cast<std::uint32_t>(ms);
    }

private:
    TDateTime now_ = 0;
    std::uint32_t tick_ = 0;
};

// The Wiimote as the script moves its first infrared point: each move is one poll of its
// camera, whose accepted lanes reach the heat as Wiimote passages.
class TScriptedWiimote
{
public:
    // Keeps its own copy of the parameters, so they must be final before this is built.
    explicit TScriptedWiimote(const THeatParams& params)
        : params_(params)
    {
        detector_.Reset();
    }

    void Move(THeatSession& session, const TDot& dot)
    {
        // Only the first point changes; the others keep their default value, and the detector
        // carries its state from one move to the next.
        dots_[0] = dot;
        // One poll can yield no lane, one or several, and each lane becomes a passage of its own,
        // without a receiver time.
        for (const int lane : detector_.Check(dots_, params_.Bornes, params_.LimitY))
            session.Recoit({TOriginePassage::Wiimote, QString::number(lane), std::nullopt});
    }

private:
    THeatParams params_;
    TWiimoteDetector detector_;
    TDots dots_{};
};

struct TReplayOptions
{
    QString race;
    int categorie = 0;
    int serie = 0;
    int manche = 0;
    QString passages;
    QString journal; // a passage journal, in place of the passages
    QString out;
    // The three required numbers pass through this map too, before ParseOptions copies them to the
    // fields above.
    std::map<QString, int> values; // the optional numeric options that were given
};

// A name missing here is refused as unknown, so a new numeric option must be added to this list
// before RunReplay can look it up.
const QStringList NumericOptions = {
    u"--category"_s, u"--series"_s,   u"--round"_s,   u"--type-course"_s, u"--type-depart"_s,
    u"--duree"_s,    u"--nb-tours"_s, u"--min-lap"_s, u"--lapz-timing"_s, u"--webcam"_s};

// Empty text, trailing characters and values beyond an int give nullopt instead of 0. Base 10 is
// fixed, so "0x10" is refused and "010" is ten.
std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Shared by the command line and the event script: what is an option name for the first and a file
// and line for the second.
QString NotAWholeNumber(const QString& what, const QString& text)
{
    return u"%1: not a whole number: \"%2\""_s.arg(what, text);
}

// An option that was not given passes, so its fallback value is not checked here. Both bounds are
// allowed values.
void CheckRange(const std::map<QString, int>& values, const QString& option, int low, int high)
{
    const auto found = values.find(option);
    if (found != values.end() && (found->second < low || found->second > high))
        throw ECliUsage(u"%1 must be from %2 to %3"_s.arg(option).arg(low).arg(high));
}

// Every mistake of the command line is a usage error.
TReplayOptions ParseOptions(const QStringList& arguments)
{
    // Needs at least one argument, the race file; the rest is read as pairs of name and value.
    // When an option is repeated, the last value wins.
    TReplayOptions options;
    options.race = arguments.at(0);
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        // With an odd word left over, the last name has no partner, and reading arguments[i + 1]
        // would run past the end.
        if (i + 1 >= arguments.size())
            throw ECliUsage(u"%1 needs a value"_s.arg(name));
        const QString& value = arguments[i + 1];
        if (name == u"--passages"_s)
            options.passages = value;
        else if (name == u"--journal"_s)
            options.journal = value;
        else if (name == u"--out"_s)
            options.out = value;
        else if (!NumericOptions.contains(name))
            throw ECliUsage(u"unknown option %1"_s.arg(name));
        else if (const std::optional<int> number = WholeNumber(value))
            options.values[name] = *number;
        else
            throw ECliUsage(NotAWholeNumber(name, value));
    }
    for (const QString& required : {u"--category"_s, u"--series"_s, u"--round"_s})
        if (!options.values.count(required))
            throw ECliUsage(u"%1 is required"_s.arg(required));
    if (!options.journal.isEmpty()) {
        if (!options.passages.isEmpty())
            throw ECliUsage(u"--journal replaces --passages: give one of them"_s);
        // The journal holds the options the heat ran with.
        for (const auto& [name, value] : options.values)
            if (name != u"--category"_s && name != u"--series"_s && name != u"--round"_s)
                throw ECliUsage(u"%1 cannot be used with --journal"_s.arg(name));
    } else if (options.passages.isEmpty()) {
        throw ECliUsage(u"--passages is required"_s);
    }
    // The check for required options has already run, so these lookups find real entries;
    // operator[] would otherwise add a 0. Their ranges depend on the race and are left to Pick.
    options.categorie = options.values[u"--category"_s];
    options.serie = options.values[u"--series"_s];
    options.manche = options.values[u"--round"_s];
    CheckRange(options.values, u"--type-course"_s, 1, 2);
    CheckRange(options.values, u"--type-depart"_s, 1, 3);
    CheckRange(options.values, u"--duree"_s, 0, 1440 * 365);
    CheckRange(options.values, u"--nb-tours"_s, 0, 1000000);
    CheckRange(options.values, u"--min-lap"_s, 0, 86400);
    CheckRange(options.values, u"--lapz-timing"_s, 0, 1);
    CheckRange(options.values, u"--webcam"_s, 0, 1);
    return options;
}

// Turns the 1-based number a user types into an element: with three entries, 1 gives list[0], 3
// gives list[2], and 0 or 4 raises ECli. An empty list refuses every index. The result refers to
// the element itself, so changes to it reach the race.
template <typename TList> auto& Pick(TList& list, int index, const QString& what)
{
    if (index < 1 || index > list.Count())
        throw ECli(u"there is no %1 %2 (there are %3)"_s.arg(what).arg(index).arg(list.Count()));
    return *list[index - 1];
}

struct TEvent
{
    // Milliseconds since the start of the heat, not a time of day.
    std::int64_t ms;
    QStringList words; // the event and its arguments
    // Kept so that Play can name the place when an event turns out to be wrong.
    int line;
};

// Checks only the form and order of the lines. Event names and arguments are checked by Play, so a
// mistake there shows up after the earlier events have run.
std::vector<TEvent> ReadEvents(const QString& path)
{
    // 64 << 20 is 67108864 bytes, that is 64 MiB.
    constexpr qint64 TailleMax = 64 << 20;
    QString raison;
    const std::optional<QByteArray> texte = LitFichierBorne(path, TailleMax, &raison);
    if (!texte)
        throw ECli(u"cannot read %1"_s.arg(raison));
    QTextStream in(*texte);
    std::vector<TEvent> events;
    int number = 0;
    std::int64_t previous = 0;
    while (!in.atEnd()) {
        // Counted before blank lines and comments are skipped, so that messages give the line
        // number an editor shows.
        ++number;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        const QString where = u"%1 line %2"_s.arg(path).arg(number);
        bool ok = false;
        // takeFirst removes the time and leaves the event in front: "1500 lapz 3 1490" gives ms
        // 1500 and the words lapz, 3, 1490. The line is trimmed and not empty, so there is a first
        // word.
        const std::int64_t ms = words.takeFirst().toLongLong(&ok);
        if (!ok || ms < 0 || words.isEmpty())
            throw ECli(u"%1: expected \"MS EVENT [ARG]...\""_s.arg(where));
        // Equal times are accepted and keep the order of the file; only a step back is refused,
        // because the replay clock would go backwards with it.
        if (ms < previous)
            throw ECli(u"%1: events must come in time order"_s.arg(where));
        previous = ms;
        events.push_back({ms, words, number});
    }
    return events;
}

// Runs one event line through the heat session.
void Play(THeatSession& session, TScriptedWiimote& wiimote, const TEvent& event,
          const QString& path)
{
    const QString where = u"%1 line %2"_s.arg(path).arg(event.line);
    const QString& kind = event.words.first();
    const QStringList args = event.words.mid(1);
    // Each event calls this before it reads args, since the indexing in number and in the branches
    // relies on the count.
    const auto need = [&](qsizetype low, qsizetype high) {
        if (args.size() < low || args.size() > high)
            throw ECli(u"%1: wrong number of arguments for %2"_s.arg(where, kind));
    };
    const auto number = [&](int index) {
        const std::optional<int> value = WholeNumber(args[index]);
        if (!value)
            throw ECli(NotAWholeNumber(where, args[index]));
        return *value;
    };

    if (kind == u"key"_s) {
        need(1, 1);
        const QString key = args[0];
        static const std::map<QString, THeatKey> named = {
            {u"F1"_s, THeatKey::F1}, {u"F2"_s, THeatKey::F2}, {u"F3"_s, THeatKey::F3},
            {u"F4"_s, THeatKey::F4}, {u"F5"_s, THeatKey::F5}, {u"F6"_s, THeatKey::F6},
            {u"F7"_s, THeatKey::F7}, {u"F8"_s, THeatKey::F8}, {u"F9"_s, THeatKey::F9},
        };
        // Key names match in either case, so "f5" works, while a single character further down is
        // passed on exactly as written. A space cannot be given, because ReadEvents splits on it.
        if (const auto found = named.find(key.toUpper()); found != named.end())
            session.Touche(found->second);
        else if (key.toUpper() == u"BACKSPACE"_s)
            session.Caractere(QChar(8));
        else if (key.toUpper() == u"NUMPAD-"_s) {
            // This one key reaches the session twice, first as a key and then as the character
            // "-".
            session.Touche(THeatKey::NumpadMinus);
            session.Caractere(u'-');
        } else if (key.size() == 1)
            session.Caractere(key[0]);
        else
            throw ECli(u"%1: unknown key %2"_s.arg(where, key));
    } else if (kind == u"button"_s) {
        need(1, 1);
        const int button = number(0);
        if (button < 1 || button > 16)
            throw ECli(u"%1: car buttons go from 1 to 16"_s.arg(where));
        // The script counts buttons from 1 to 16, the session from 0 to 15.
        session.Bouton(button - 1);
    } else if (kind == u"lapz"_s) {
        need(1, 2);
        // The receiver's own time may differ from the moment the passage arrives; without a second
        // argument the two are taken as equal.
        const int receiverMs = args.size() > 1 ? number(1) : static_cast<int>(event.ms);
        session.Recoit({TOriginePassage::LapZ, QString::number(number(0)), receiverMs});
    } else if (kind == u"giroz"_s) {
        need(1, 1);
        bool ok = false;
        // Base 0 lets the prefix choose the base, so 0x30000 and 196608 are the same parameter;
        // shifted right by 16 bits, both give lane 3.
        const std::uint32_t wparam = args[0].toUInt(&ok, 0);
        if (!ok)
            throw ECli(u"%1: not a message parameter: %2"_s.arg(where, args[0]));
        // The lane is the high half of the library's message parameter.
        session.Recoit({TOriginePassage::GiroZ, QString::number(wparam >> 16), std::nullopt});
    } else if (kind == u"wiimote"_s) {
        need(3, 3);
        wiimote.Move(session, TDot{number(0), number(1), number(2)});
    } else if (kind == u"webcam"_s) {
        need(0, 0);
        session.DetectionWebcam();
    } else if (kind == u"tick"_s) {
        need(0, 0);
        // Moving the replay clock does not call this by itself; the script decides when the
        // session gets a tick.
        session.TickHorloge();
    } else if (kind == u"red-flag"_s) {
        need(0, 0);
        session.DrapeauRouge();
    } else if (kind == u"resume"_s) {
        need(0, 0);
        // Without a countdown the green comes at once.
        session.RepriseDrapeau();
    } else if (kind == u"stop"_s) {
        need(0, 0);
        // Later lines are still played, and RunReplay calls Arrete again after the last one.
        session.Arrete();
    } else {
        throw ECli(u"%1: unknown event %2"_s.arg(where, kind));
    }
}

// One line per row, each cell followed by ";", the texts exactly as the window shows them (the
// export's CSV rewrites times for spreadsheets). A cell holding ";", a quote or a line break is
// quoted with its quotes doubled.
QString CellsAsCsv(const TGrid& grid)
{
    QString csv;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            QString cell = grid.Cell(col, row);
            // For example, the cell a"b;c becomes "a""b;c". The inner quotes are doubled before
            // the outer ones are added, otherwise those would be doubled too.
            if (cell.contains(u';') || cell.contains(u'"') || cell.contains(u'\n') ||
                cell.contains(u'\r'))
                cell = u'"' + cell.replace(u'"', u"\"\""_s) + u'"';
            csv += cell + u';';
        }
        csv += u'\n';
    }
    return csv;
}

// Read as the other commands read a race, into the document the heat session writes through:
// loading it as the program does would give its minimum lap time to the settings.
TCourse& LisCourse(TDocument& document, const QString& path)
{
    // The reference points into the document, which keeps ownership.
    TCourse& course = document.Course();
    LoadWholeFile(path, [&course](QIODevice& stream) { course.LoadFromStream(stream); });
    // Set after the load so that it holds whatever the load did to the field; the command does its
    // own saving, for --out.
    course.AutoSave = false;
    return course;
}

// The heat a journal recorded, rebuilt with the options it ran with and stopped.
void ReplayJournal(const TReplayOptions& options, QIODevice& out)
{
    TJournal journal;
    try {
        journal = LitJournal(options.journal);
    } catch (const EJournal& error) {
        // Journal errors become ECli, the error this command raises for its other failures.
        throw ECli(QString::fromUtf8(error.what()));
    }
    TStderrNotifier notifier;
    TDocument document(notifier);
    TCourse& course = LisCourse(document, options.race);
    TMancheJournal cible;
    cible.categorie = &Pick(course.Categories, options.categorie, u"category"_s);
    cible.serie = &Pick(cible.categorie->Series, options.serie, u"series"_s);
    cible.manche = &Pick(cible.serie->Manches, options.manche, u"round"_s);
    // The journal is only applied to a round with an equal pilot list; this is settled before a
    // session exists, so nothing has been scored when it fails.
    if (cible.manche->Pilotes != journal.entete.pilotes)
        throw ECli(u"the round's pilots are not those of the journal's heat"_s);

    TReplayClock clock;
    // The clock stands at the recorded start of the heat, with a tick of 0, before the session is
    // built on it.
    clock.Set(journal.entete.depart, 0);
    TSilence silence;
    THeatSession session(document, clock, silence, notifier);
    session.Rejoue(journal, cible);
    session.Arrete();

    out.write(CellsAsCsv(ResultsGrid(session.View())).toUtf8());
    if (!options.out.isEmpty())
        course.SaveToFile(options.out);
}

} // namespace

void RunReplay(const QStringList& arguments, QIODevice& out)
{
    // The whole command line is checked before a file is touched.
    const TReplayOptions options = ParseOptions(arguments);
    if (!QFileInfo(options.race).isFile())
        throw ECli(u"no race file %1"_s.arg(options.race));
    if (!options.journal.isEmpty()) {
        ReplayJournal(options, out);
        return;
    }
    // A malformed script is refused before the race is loaded.
    const std::vector<TEvent> events = ReadEvents(options.passages);

    TStderrNotifier notifier;
    TDocument document(notifier);
    TCourse& course = LisCourse(document, options.race);
    TCategorie& categorie = Pick(course.Categories, options.categorie, u"category"_s);
    TSerie& serie = Pick(categorie.Series, options.serie, u"series"_s);
    TManche& manche = Pick(serie.Manches, options.manche, u"round"_s);

    // A given option wins even when its value is 0, because the test is for presence and not for
    // the value.
    const auto given = [&options](const QString& name, int fallback) {
        const auto found = options.values.find(name);
        return found == options.values.end() ? fallback : found->second;
    };
    THeatParams params = MakeHeatParams(Settings(), manche.Finale);
    params.TypeCourse = given(u"--type-course"_s, params.TypeCourse);
    params.TypeDepart = given(u"--type-depart"_s, params.TypeDepart);
    // The fallbacks differ: the minimum lap comes from the race, the two types from the settings,
    // and LapZ timing is on unless the option says 0.
    params.MinLapTime = MinLapTimeFor(given(u"--min-lap"_s, course.TempsMiniParTour));
    params.LapZTiming = given(u"--lapz-timing"_s, 1) != 0;
    // Written into the round itself, unlike the parameters above. Without options the duration
    // stays the round's own, but the lap count comes from the settings for a final or an ordinary
    // round.
    manche.Duree = given(u"--duree"_s, manche.Duree);
    manche.NbTours = given(u"--nb-tours"_s, Settings().RaceParam(manche.Finale).NbTour);

    // The round is scored again from nothing.
    const QStringList freqIndex = manche.FreqIndex;
    // SetPilotes gets a copy, so its argument is not the very member it works on. The frequencies
    // are put back afterwards, whatever the call did to them.
    manche.SetPilotes(QStringList(manche.Pilotes));
    manche.FreqIndex = freqIndex;
    manche.Terminee = false;

    TReplayClock clock;
    // A fixed start keeps the times of a replay independent of the moment it is run.
    const TDateTime start = EncodeTime(14, 0, 0, 0);
    clock.Set(start, 0);
    TSilence silence;
    TScriptedWiimote wiimote(params);
    THeatSession session(document, clock, silence, notifier);
    // The lambda holds a reference to params, which is declared before the session and so outlives
    // it. Whatever round is asked about, the overridden values are returned.
    session.SetFabriqueParams([&params](const TManche&) { return params; });
    session.SetMesurePiste(&MesurePisteCli);
    session.Ouvre(categorie, serie, manche);
    session.SetWebcam(given(u"--webcam"_s, 0) != 0);
    if (!session.Demarre())
        throw ECli(u"the heat could not start (its reason is above)"_s);
    for (const TEvent& event : events) {
        // The clock moves first, so the session sees the event at its own time: 65000 ms is
        // 14:01:05.
        clock.Set(start, event.ms);
        Play(session, wiimote, event, options.passages);
    }
    // Ends the heat even when the script has no stop event, before the results are read.
    session.Arrete();

    out.write(CellsAsCsv(ResultsGrid(session.View())).toUtf8());
    if (!options.out.isEmpty())
        course.SaveToFile(options.out);
}
