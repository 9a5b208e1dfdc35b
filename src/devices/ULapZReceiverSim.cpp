/*
 * Plays the receiver's end of a LapZ line: it takes command bytes and queues its answers and
 * passages as output, each piece stamped with a time. Receive cuts the input into commands, and
 * "S" starts the clock and restarts the source of crossings. Advance must then be called as time
 * moves on, to turn the crossings that are due into frames. Answers and passages alike leave
 * through Send, which may put noise in front and split the bytes. The caller supplies the current
 * time.
 */
#include "devices/ULapZReceiverSim.h"

#include <algorithm>

namespace {

// Upper-case hexadecimal, zero-padded to at least this many digits.
QByteArray Hex(std::int64_t value, int width)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

} // namespace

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

// next_ holds the time of each car's next crossing, counted from the start; index 0 is the car
// with id 1. lapMs must be at least 1, because Restart draws from 0 to lapMs - 1.
TCarsSource::TCarsSource(int cars, int lapMs, int jitterMs, std::mt19937& random)
    : lapMs_(lapMs)
    , jitterMs_(jitterMs)
    , random_(random)
    , next_(static_cast<std::size_t>(cars))
{
    Restart();
}

// A lap of 5000 with a jitter of 200 lasts 4800 to 5200 ms. The minimum of 1 keeps each car's time
// moving forward, without which the loop in Advance might not end.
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
    // On equal times the lowest id comes first. Pop makes the same choice, so it moves on the car
    // that Peek has just returned.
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

// Id 10 at 5000 ms gives "#P0A001388$". The masks keep the fields at their fixed width, so the
// time starts again from 0 at 16777216 ms, after more than four and a half hours.
QByteArray PassageFrame(int id, std::int64_t ms)
{
    return "#P" + Hex(id & 0xFF, 2) + Hex(ms & 0xFFFFFF, 6) + "$";
}

TLapZReceiverSim::TLapZReceiverSim(const TReceiverBehaviour& options, TSimulatedCrossings& source,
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
            // An unfinished command waits for the next call, without the bytes before its "#".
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
        // A refused write leaves the held id as it was: "I1FF" asks for 511 and gets "#N$".
        if (options_.WriteFails || !ok || id > 255) {
            Send("#N$", nowMs);
        } else {
            held_ = id;
            Send("#O" + Hex(id, 2) + "$", nowMs);
        }
    }
}

// Sends every crossing due by nowMs. With a start at 1000, a crossing at 250 is sent once nowMs
// reaches 1250. The frame carries the crossing's own time, so a late call delays the frame but
// does not alter its time.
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

// The moment from which Advance will send the next passage, on the same clock as nowMs; empty when
// stopped or when the source has run out.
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
        // The lower-case letters are the receiver's own types in the wrong case.
        static const QByteArray letters = "ABCDEGKLMQRTVWXYZpuhjon";
        std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1);
        QByteArray frame = "#" + letters.mid(letter(random_), 1);
        for (int n = count(random_) * 2; n > 0; --n)
            frame += "0123456789ABCDEF"[hex(random_)];
        return frame + "$";
    }
    default:
        // A passage frame that is right in all but the case of its type letter.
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

    // Never earlier than the last queued piece, so the output stays in order: with that piece at
    // 1030, a frame sent at 1010 also gets 1030.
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
        // The last piece takes all that remains, so no byte is lost; the others take at least one
        // byte, and a short frame may run out before the drawn number of pieces is reached.
        const qsizetype size =
            left == 1 ? rest : std::uniform_int_distribution<qsizetype>(1, rest)(random_);
        output_.push_back({at, bytes.mid(done, size)});
        done += size;
        at += SplitGapMs;
    }
}
