#pragma once

#include "support/Types_.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TClock;

// Webcam detection instants waiting for the operator's car key, oldest first. Holds at most
// 101 instants; a detection not claimed within 2 seconds is forgotten.
class TPilePassage
{
public:
    static constexpr int Capacity = 101;

    explicit TPilePassage(const TClock& clock);

    // Drops the instant when the queue is full.
    void Push(TDateTime instant);
    // Forgets the detections more than 2 seconds old.
    void Purge();
    // The oldest detection still young enough, removed from the queue; Now when there is none.
    TDateTime Pop();
    // One line per queued detection, oldest first: its time after roundStart as "nn:ss:zzz".
    QStringList Display(TDateTime roundStart) const;

    int Top() const { return top_; }
    TDateTime Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

private:
    void RemoveOldest();

    const TClock& clock_;
    std::array<TDateTime, Capacity> items_{};
    int top_ = -1;
    TDateTime maxAge_;
};

// Sound names waiting to be announced, oldest first; holds at most 11 names.
class TPileSon
{
public:
    static constexpr int Capacity = 11;

    // Drops the name when the queue is full.
    void Push(const QString& name);
    // The oldest name, removed from the queue; nothing when the queue is empty.
    std::optional<QString> Pop();
    // -1 when empty, else the number of queued names minus one.
    int Top() const { return top_; }

private:
    std::array<QString, Capacity> items_;
    int top_ = -1;
};
