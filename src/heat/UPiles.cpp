/*
 * Two small fixed-size queues that keep their oldest entry at index 0 and the newest at top_, with
 * -1 for empty. Removing the oldest shifts the others down. TPilePassage also drops entries by age
 * before it hands one out.
 */
#include "heat/UPiles.h"

#include "support/Time_.h"

#include <algorithm>

TPilePassage::TPilePassage(const TClock& clock)
    : clock_(clock)
    , maxAge_(EncodeTime(0, 0, 2, 0))
{
}

void TPilePassage::Push(TDateTime instant)
{
    if (top_ >= Capacity - 1)
        return;
    ++top_;
    items_[static_cast<std::size_t>(top_)] = instant;
}

void TPilePassage::RemoveOldest()
{
    // Needs at least one entry; with exactly one, the range is empty and only top_ changes.
    std::copy(items_.begin() + 1, items_.begin() + top_ + 1, items_.begin());
    --top_;
}

void TPilePassage::Purge()
{
    // The oldest comes first, so the loop stops at the first recent one: an age of 2000 ms stays,
    // 2001 goes.
    while (top_ >= 0 &&
           DateTimeToMilliseconds(clock_.Now() - items_[0]) > DateTimeToMilliseconds(maxAge_))
        RemoveOldest();
}

TDateTime TPilePassage::Pop()
{
    Purge();
    if (top_ < 0)
        return clock_.Now();
    const TDateTime oldest = items_[0];
    RemoveOldest();
    return oldest;
}

QStringList TPilePassage::Display(TDateTime roundStart) const
{
    QStringList lines;
    for (int i = 0; i <= top_; ++i)
        lines << FormatNnSsZzz(items_[static_cast<std::size_t>(i)] - roundStart);
    return lines;
}

void TPileSon::Push(const QString& name)
{
    if (top_ >= Capacity - 1)
        return;
    ++top_;
    items_[static_cast<std::size_t>(top_)] = name;
}

std::optional<QString> TPileSon::Pop()
{
    if (top_ < 0)
        return std::nullopt;
    QString oldest = items_[0];
    std::move(items_.begin() + 1, items_.begin() + top_ + 1, items_.begin());
    items_[static_cast<std::size_t>(top_)].clear();
    --top_;
    return oldest;
}
