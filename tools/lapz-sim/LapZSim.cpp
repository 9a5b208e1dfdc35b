#include "LapZSim.h"

#include <QCommandLineParser>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool ReadInt(const QCommandLineParser& parser, const QString& name, int low, int high, int& value,
             QString& error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int read = parser.value(name).toInt(&ok);
    if (!ok || read < low || read > high) {
        error = u"--%1 wants a whole number from %2 to %3"_s.arg(name).arg(low).arg(high);
        return false;
    }
    value = read;
    return true;
}

// Upper-case hexadecimal, zero-padded to at least this many digits.
QByteArray Hex(std::int64_t value, int width)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

const QList<QCommandLineOption>& SimOptionList()
{
    static const QList<QCommandLineOption> options = {
        {u"link"_s, u"Make a symbolic link PATH to the pseudo-terminal."_s, u"PATH"_s},
        {u"held"_s, u"Transponder ID held at the receiver (read-id answers)."_s, u"ID"_s},
        {u"write-fails"_s, u"Answer every write-id command with a failure."_s},
        {u"script"_s, u"Passages from FILE: lines \"MS ID\"."_s, u"FILE"_s},
        {u"cars"_s, u"Simulate N cars, transponders 1 to N."_s, u"N"_s},
        {u"lap-ms"_s, u"Lap time of the simulated cars (default 9000)."_s, u"M"_s},
        {u"jitter-ms"_s, u"Lap times vary by up to J ms either way (default 0)."_s, u"J"_s},
        {u"seed"_s, u"Seed of the random choices (default 1)."_s, u"S"_s},
        {u"split"_s, u"Send every frame in random pieces."_s},
        {u"noise"_s, u"Stray bytes or malformed frames before a frame, with probability RATE."_s,
         u"RATE"_s},
        {u"verbose"_s, u"Print every frame sent and every command received."_s},
        {{u"h"_s, u"help"_s}, u"Show this help and stop."_s},
        {u"version"_s, u"Show the version and stop."_s},
    };
    return options;
}

} // namespace

QString SimUsage()
{
    return u"usage: lapz-sim [--link PATH] [--held ID] [--write-fails]\n"
           u"  [--script FILE | --cars N [--lap-ms M] [--jitter-ms J] [--seed S]]\n"
           u"  [--split] [--noise RATE] [--verbose]\n"
           u"       lapz-sim --help | --version\n"_s;
}

QString SimHelp()
{
    QString help = SimUsage() + u"\nA LapZ receiver on a pseudo-terminal; prints the terminal's "
                                u"path, runs until interrupted.\n\n"_s;
    for (const QCommandLineOption& option : SimOptionList()) {
        QStringList names;
        for (const QString& name : option.names())
            names.append((name.size() == 1 ? u"-"_s : u"--"_s) + name);
        QString left = names.join(u", "_s);
        if (!option.valueName().isEmpty())
            left += u' ' + option.valueName();
        help += u"  %1  %2\n"_s.arg(left, -18).arg(option.description());
    }
    return help;
}

std::optional<TSimOptions> ParseSimOptions(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    parser.addOptions(SimOptionList());
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = u"unexpected argument: "_s + parser.positionalArguments().first();
        return std::nullopt;
    }

    TSimOptions options;
    options.Help = parser.isSet(u"help"_s);
    options.Version = parser.isSet(u"version"_s);
    if (options.Help || options.Version)
        return options;
    options.Link = parser.value(u"link"_s);
    options.WriteFails = parser.isSet(u"write-fails"_s);
    options.Script = parser.value(u"script"_s);
    options.Split = parser.isSet(u"split"_s);
    options.Verbose = parser.isSet(u"verbose"_s);
    int held = -1;
    int seed = 1;
    if (!ReadInt(parser, u"held"_s, 0, 255, held, error) ||
        !ReadInt(parser, u"cars"_s, 1, 255, options.Cars, error) ||
        !ReadInt(parser, u"lap-ms"_s, 1, 16777215, options.LapMs, error) ||
        !ReadInt(parser, u"jitter-ms"_s, 0, 16777215, options.JitterMs, error) ||
        !ReadInt(parser, u"seed"_s, 0, 2147483647, seed, error))
        return std::nullopt;
    if (held >= 0)
        options.Held = held;
    options.Seed = static_cast<std::uint32_t>(seed);
    if (parser.isSet(u"noise"_s)) {
        bool ok = false;
        options.Noise = parser.value(u"noise"_s).toDouble(&ok);
        if (!ok || options.Noise < 0 || options.Noise > 1) {
            error = u"--noise wants a rate from 0 to 1"_s;
            return std::nullopt;
        }
    }
    if (options.Cars > 0 && !options.Script.isEmpty()) {
        error = u"--script and --cars exclude each other"_s;
        return std::nullopt;
    }
    return options;
}

std::optional<std::vector<TSimPassage>> ParseSimScript(const QByteArray& text, QString& error)
{
    std::vector<TSimPassage> passages;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool msOk = false;
        bool idOk = false;
        const qlonglong ms = fields.size() == 2 ? fields[0].toLongLong(&msOk) : -1;
        const int id = fields.size() == 2 ? fields[1].toInt(&idOk) : -1;
        if (!msOk || !idOk || ms < 0 || id < 0 || id > 255) {
            error = u"line %1: \"MS ID\" expected, MS >= 0 and ID from 0 to 255"_s.arg(i + 1);
            return std::nullopt;
        }
        passages.push_back({ms, id});
    }
    std::stable_sort(passages.begin(), passages.end(),
                     [](const TSimPassage& a, const TSimPassage& b) { return a.Ms < b.Ms; });
    return passages;
}

TScriptSource::TScriptSource(std::vector<TSimPassage> passages)
    : passages_(std::move(passages))
{
}

std::optional<TSimPassage> TScriptSource::Peek() const
{
    if (next_ >= passages_.size())
        return std::nullopt;
    return passages_[next_];
}

TCarsSource::TCarsSource(int cars, int lapMs, int jitterMs, std::mt19937& random)
    : lapMs_(lapMs)
    , jitterMs_(jitterMs)
    , random_(random)
    , next_(static_cast<std::size_t>(cars))
{
    Restart();
}

std::int64_t TCarsSource::NextLap()
{
    std::uniform_int_distribution<int> jitter(-jitterMs_, jitterMs_);
    return std::max<std::int64_t>(1, lapMs_ + jitter(random_));
}

void TCarsSource::Restart()
{
    std::uniform_int_distribution<int> firstCrossing(0, lapMs_ - 1);
    for (std::int64_t& next : next_)
        next = firstCrossing(random_);
}

std::optional<TSimPassage> TCarsSource::Peek() const
{
    if (next_.empty())
        return std::nullopt;
    const auto first = std::min_element(next_.begin(), next_.end());
    return TSimPassage{*first, static_cast<int>(first - next_.begin()) + 1};
}

void TCarsSource::Pop()
{
    if (next_.empty())
        return;
    const auto first = std::min_element(next_.begin(), next_.end());
    *first += NextLap();
}

QByteArray PassageFrame(int id, std::int64_t ms)
{
    return "#P" + Hex(id & 0xFF, 2) + Hex(ms & 0xFFFFFF, 6) + "$";
}

TLapZReceiverSim::TLapZReceiverSim(const TSimOptions& options, TSimulatedCrossings& source,
                                   std::mt19937& random)
    : options_(options)
    , source_(source)
    , random_(random)
    , held_(options.Held)
{
}

void TLapZReceiverSim::Receive(const QByteArray& bytes, std::int64_t nowMs)
{
    input_ += bytes;
    for (;;) {
        const qsizetype start = input_.indexOf('#');
        if (start < 0) {
            input_.clear();
            return;
        }
        const qsizetype end = input_.indexOf('$', start);
        if (end < 0) {
            input_.remove(0, start);
            return;
        }
        const QByteArray body = input_.mid(start + 1, end - start - 1);
        input_.remove(0, end + 1);
        Command(body, nowMs);
    }
}

void TLapZReceiverSim::Command(const QByteArray& body, std::int64_t nowMs)
{
    if (body == "S") {
        running_ = true;
        startMs_ = nowMs;
        source_.Restart();
    } else if (body == "F") {
        running_ = false;
    } else if (body == "G") {
        Send(held_ ? "#H" + Hex(*held_, 2) + "$" : QByteArray("#J$"), nowMs);
    } else if (body.startsWith('I') && body.size() > 1) {
        bool ok = false;
        const int id = body.mid(1).toInt(&ok, 16);
        if (options_.WriteFails || !ok || id > 255) {
            Send("#N$", nowMs);
        } else {
            held_ = id;
            Send("#O" + Hex(id, 2) + "$", nowMs);
        }
    }
}

void TLapZReceiverSim::Advance(std::int64_t nowMs)
{
    while (running_) {
        const std::optional<TSimPassage> next = source_.Peek();
        if (!next || startMs_ + next->Ms > nowMs)
            return;
        source_.Pop();
        ++passages_;
        Send(PassageFrame(next->Id, next->Ms), nowMs);
    }
}

std::optional<std::int64_t> TLapZReceiverSim::NextPassageAt() const
{
    if (!running_)
        return std::nullopt;
    const std::optional<TSimPassage> next = source_.Peek();
    if (!next)
        return std::nullopt;
    return startMs_ + next->Ms;
}

QByteArray TLapZReceiverSim::Noise()
{
    // Only noise that a correct host can survive without losing a frame: stray bytes other
    // than "#" (a "#" would open a frame that swallows the next one), and complete frames
    // whose type letter is none of the receiver's.
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> count(1, 4);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> hex(0, 15);
    switch (kind(random_)) {
    case 0: {
        QByteArray stray;
        for (int n = count(random_); n > 0; --n) {
            char c = '#';
            while (c == '#')
                c = static_cast<char>(byte(random_));
            stray += c;
        }
        return stray;
    }
    case 1:
        return "#$";
    case 2: {
        static const QByteArray letters = "ABCDEGKLMQRTVWXYZpuhjon";
        std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1);
        QByteArray frame = "#" + letters.mid(letter(random_), 1);
        for (int n = count(random_) * 2; n > 0; --n)
            frame += "0123456789ABCDEF"[hex(random_)];
        return frame + "$";
    }
    default:
        return PassageFrame(byte(random_), byte(random_) * 4096).toLower();
    }
}

void TLapZReceiverSim::Send(const QByteArray& frame, std::int64_t nowMs)
{
    QByteArray bytes = frame;
    if (options_.Noise > 0 && std::bernoulli_distribution(options_.Noise)(random_)) {
        bytes.prepend(Noise());
        ++noise_;
    }
    ++frames_;

    std::int64_t at = std::max(nowMs, output_.empty() ? nowMs : output_.back().AtMs);
    if (!options_.Split) {
        output_.push_back({at, bytes});
        return;
    }
    // Cut points anywhere, so that pieces end inside fields as well as between frames.
    std::uniform_int_distribution<int> pieces(1, 4);
    qsizetype done = 0;
    for (int left = pieces(random_); left > 0 && done < bytes.size(); --left) {
        const qsizetype rest = bytes.size() - done;
        const qsizetype size =
            left == 1 ? rest : std::uniform_int_distribution<qsizetype>(1, rest)(random_);
        output_.push_back({at, bytes.mid(done, size)});
        done += size;
        at += SplitGapMs;
    }
}
