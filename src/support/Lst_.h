#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// A list that owns its objects. A null entry is allowed and simply skipped when freeing.
template <typename T> class TLstObject
{
public:
    TLstObject() = default;
    TLstObject(const TLstObject&) = delete;
    TLstObject& operator=(const TLstObject&) = delete;
    TLstObject(TLstObject&&) noexcept = default;
    TLstObject& operator=(TLstObject&&) noexcept = default;
    virtual ~TLstObject() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    T* Get(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
    T* operator[](int index) const { return Get(index); }

    // Takes ownership and returns the index of the new entry.
    int Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    int IndexOf(const T* item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<std::size_t>(i)].get() == item)
                return i;
        return -1;
    }
    void Insert(int index, std::unique_ptr<T> item)
    {
        items_.insert(items_.begin() + index, std::move(item));
    }
    // Hands the entry over to the caller and removes it from the list.
    std::unique_ptr<T> Extract(int index)
    {
        std::unique_ptr<T> item = std::move(items_.at(static_cast<std::size_t>(index)));
        items_.erase(items_.begin() + index);
        return item;
    }
    // Hands every entry over to the caller, in order, and leaves the list empty.
    std::vector<std::unique_ptr<T>> TakeAll() { return std::exchange(items_, {}); }
    void Move(int from, int to)
    {
        std::unique_ptr<T> item = Extract(from);
        Insert(to, std::move(item));
    }

    virtual void Clear() { items_.clear(); }
    void DeleteObject(int index) { Extract(index); }
    // Frees every entry that is this item; an item that is not listed leaves the list unchanged.
    void RemoveObject(const T* item)
    {
        for (int i = Count() - 1; i >= 0; --i)
            if (items_[static_cast<std::size_t>(i)].get() == item)
                DeleteObject(i);
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

class ETypeRecordError : public std::runtime_error
{
public:
    ETypeRecordError()
        : std::runtime_error("LstRecord Type incorrect")
    {
    }
};

// A list of small fixed-size records. Type 1, the only type, is one 8-byte value made of two
// 32-bit halves (a TDateTime passage time in the training window).
class TLstRecord
{
public:
    struct TRecord
    {
        std::int32_t low = 0;
        std::int32_t high = 0;
    };

    explicit TLstRecord(std::uint8_t recordType)
        : recordType_(recordType)
    {
    }

    std::uint8_t RecordType() const { return recordType_; }
    int Count() const { return static_cast<int>(records_.size()); }
    const TRecord& Get(int index) const { return records_.at(static_cast<std::size_t>(index)); }

    int AddRecord(std::int32_t low, std::int32_t high);
    // The 8 bytes of a double split into their halves, and back.
    int AddValue(double value);
    double Value(int index) const;
    void Clear() { records_.clear(); }

private:
    std::uint8_t recordType_;
    std::vector<TRecord> records_;
};
