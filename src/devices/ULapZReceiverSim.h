#pragma once

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <vector>

// A LapZ receiver played in software: the command-line simulator and the program's own
// "Simulation" receiver both speak through it.

// One passage of a transponder, in milliseconds after the start command.
struct TSimPassage
{
    std::int64_t Ms = 0;
    int Id = 0;
    bool operator==(const TSimPassage&) const = default;
};

// How the simulated receiver behaves besides sending passages.
struct TReceiverBehaviour
{
    std::optional<int> Held; // transponder at the receiver, for the read-id answers
    bool WriteFails = false; // every write-id command fails
    bool Split = false;      // frames sent in random pieces
    double Noise = 0;        // probability of noise before a frame
};

// Where passages come from: a script played from its start, or cars lapping at random.
class TSimulatedCrossings
{
public:
    virtual ~TSimulatedCrossings() = default;
    // Back to the start of a heat.
    virtual void Restart() = 0;
    virtual std::optional<TSimPassage> Peek() const = 0;
    virtual void Pop() = 0;
};

class TScriptSource : public TSimulatedCrossings
{
public:
    explicit TScriptSource(std::vector<TSimPassage> passages);
    void Restart() override { next_ = 0; }
    std::optional<TSimPassage> Peek() const override;
    void Pop() override { ++next_; }

private:
    std::vector<TSimPassage> passages_;
    std::size_t next_ = 0;
};

// Car i carries transponder i (1..N). Each car first crosses the line within its first lap,
// then every lap-ms plus or minus up to jitter-ms (never less than 1 ms).
class TCarsSource : public TSimulatedCrossings
{
public:
    TCarsSource(int cars, int lapMs, int jitterMs, std::mt19937& random);
    void Restart() override;
    std::optional<TSimPassage> Peek() const override;
    void Pop() override;

private:
    std::int64_t NextLap();

    int lapMs_;
    int jitterMs_;
    std::mt19937& random_;
    std::vector<std::int64_t> next_; // next crossing of each car
};

// A bit of data to write and the moment it may be written.
struct TSimPiece
{
    std::int64_t AtMs = 0;
    QByteArray Bytes;
};

// The LapZ receiver: answers the host's commands and sends the passages of its source while
// its clock runs. The clock is the caller's (milliseconds, any origin).
class TLapZReceiverSim
{
public:
    static constexpr std::int64_t SplitGapMs = 3;

    TLapZReceiverSim(const TReceiverBehaviour& options, TSimulatedCrossings& source,
                     std::mt19937& random);

    // Bytes written by the host.
    void Receive(const QByteArray& bytes, std::int64_t nowMs);
    // Queues the passages that are due.
    void Advance(std::int64_t nowMs);
    // When the next passage is due, if the clock runs.
    std::optional<std::int64_t> NextPassageAt() const;

    // What is waiting to be written, in order; a piece is written once its time has come.
    std::deque<TSimPiece>& Output() { return output_; }

    bool Running() const { return running_; }
    int PassagesSent() const { return passages_; }
    int FramesSent() const { return frames_; }
    int NoiseSent() const { return noise_; }

private:
    void Command(const QByteArray& body, std::int64_t nowMs);
    void Send(const QByteArray& frame, std::int64_t nowMs);
    QByteArray Noise();

    TReceiverBehaviour options_;
    TSimulatedCrossings& source_;
    std::mt19937& random_;
    QByteArray input_;
    std::optional<int> held_;
    bool running_ = false;
    std::int64_t startMs_ = 0;
    std::deque<TSimPiece> output_;
    int passages_ = 0;
    int frames_ = 0;
    int noise_ = 0;
};

// "#P" + id (2 hexadecimal digits) + time (6, modulo 2^24) + "$".
QByteArray PassageFrame(int id, std::int64_t ms);
