/*
 * Keeps the current values in a map and, beside it, a log of writes and one of removals that tests
 * can inspect. The typed writes pass through Record, which logs and then stores, while reads look
 * the value up through Find. Set stores without logging, so a test can prepare preferences that
 * won't be mistaken for writes of the program.
 */
#pragma once

#include "support/Reg_.h"

#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <variant>
#include <vector>

// A preference store in memory that keeps every write in order. Key paths and names are
// compared exactly: the program always spells them the same way.
class TRecordingRegBackend : public TRegBackend
{
public:
    using TValue = std::variant<QString, std::uint32_t>;
    struct TWrite
    {
        QString keyPath;
        QString name;
        TValue value;
    };

    std::optional<QString> ReadString(const QString& keyPath, const QString& name) const override
    {
        const TValue* value = Find(keyPath, name);
        // A value stored with the other type reads as absent, because std::get would throw on it.
        if (value == nullptr || !std::holds_alternative<QString>(*value))
            return std::nullopt;
        return std::get<QString>(*value);
    }
    std::optional<std::uint32_t> ReadInteger(const QString& keyPath,
                                             const QString& name) const override
    {
        const TValue* value = Find(keyPath, name);
        if (value == nullptr || !std::holds_alternative<std::uint32_t>(*value))
            return std::nullopt;
        return std::get<std::uint32_t>(*value);
    }
    bool WriteString(const QString& keyPath, const QString& name, const QString& value) override
    {
        return Record(keyPath, name, value);
    }
    bool WriteInteger(const QString& keyPath, const QString& name, std::uint32_t value) override
    {
        return Record(keyPath, name, value);
    }

    bool DeleteValue(const QString& keyPath, const QString& name) override
    {
        // The removal is logged even when no such value exists, and the call still succeeds.
        deletes_.emplace_back(keyPath, name);
        values_.erase({keyPath, name});
        return true;
    }

    void Set(const QString& keyPath, const QString& name, const TValue& value)
    {
        values_[{keyPath, name}] = value;
    }
    const std::vector<TWrite>& Writes() const { return writes_; }
    // Key path and name of every value removed, in order.
    const std::vector<std::pair<QString, QString>>& Deletes() const { return deletes_; }
    bool Holds(const QString& keyPath, const QString& name) const
    {
        return Find(keyPath, name) != nullptr;
    }

private:
    // The pointer leads into the map: it stays valid while other entries come and go, but not once
    // its own entry is erased.
    const TValue* Find(const QString& keyPath, const QString& name) const
    {
        const auto it = values_.find({keyPath, name});
        return it == values_.end() ? nullptr : &it->second;
    }
    bool Record(const QString& keyPath, const QString& name, const TValue& value)
    {
        // Writing the same name twice leaves two entries in the log but one value in the map, the
        // later one.
        writes_.push_back({keyPath, name, value});
        Set(keyPath, name, value);
        return true;
    }

    // Keyed by path and name together, so the same name may exist under several paths.
    std::map<std::pair<QString, QString>, TValue> values_;
    std::vector<TWrite> writes_;
    std::vector<std::pair<QString, QString>> deletes_;
};
