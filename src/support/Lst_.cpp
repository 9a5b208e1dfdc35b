/*
 * Stores doubles as pairs of 32-bit halves and rebuilds them bit for bit; low holds the first four
 * bytes in memory, whatever the machine's byte order.
 */
#include "support/Lst_.h"

#include <cstring>

int TLstRecord::AddRecord(std::int32_t low, std::int32_t high)
{
    // AddValue passes here too, so it throws as well.
    if (recordType_ != 1)
        throw ETypeRecordError();
    records_.push_back({low, high});
    return Count() - 1;
}

int TLstRecord::AddValue(double value)
{
    std::int32_t halves[2];
    std::memcpy(halves, &value, sizeof halves);
    return AddRecord(halves[0], halves[1]);
}

double TLstRecord::Value(int index) const
{
    const TRecord& record = Get(index);
    const std::int32_t halves[2] = {record.low, record.high};
    double value = 0;
    std::memcpy(&value, halves, sizeof value);
    return value;
}
