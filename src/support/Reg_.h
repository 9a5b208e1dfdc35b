#pragma once

#include "support/Mem_.h"
#include "support/Types_.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// Where the user's preferences are kept: a hierarchy of keys (paths separated by backslashes,
// names compared without regard to case) holding named strings and 32-bit integers.
class TRegBackend
{
public:
    virtual ~TRegBackend() = default;

    // Each read answers only for a value of its own type; anything else reads as missing.
    virtual std::optional<QString> ReadString(const QString& keyPath,
                                              const QString& name) const = 0;
    virtual std::optional<std::uint32_t> ReadInteger(const QString& keyPath,
                                                     const QString& name) const = 0;
    // Writes create the key with its parents; false when the value could not be stored.
    virtual bool WriteString(const QString& keyPath, const QString& name, const QString& value) = 0;
    virtual bool WriteInteger(const QString& keyPath, const QString& name, std::uint32_t value) = 0;
    // Removes the value of any type; true when it is no longer there, missing from the start
    // included.
    virtual bool DeleteValue(const QString& keyPath, const QString& name) = 0;

    // Between the two calls a backend may gather the writes and store them once at the end.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// The store of the platform: the registry of the current user on Windows, elsewhere the file
// "settings.json" in the user's configuration folder for the program.
std::unique_ptr<TRegBackend> CreateSystemRegBackend();

// Typed access to the values below one base key ("Software\Korv\"), and the list of recently
// opened race files. Every failure is silent: a read reports false, a write is skipped.
class TRegKey : public TMemObject
{
public:
    // Entries kept in the recent-file list.
    static constexpr int LastFilesKept = 7;

    TRegKey(const QString& basePath, std::unique_ptr<TRegBackend> backend);
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    const QString& BasePath() const { return basePath_; }

    // True and Value set only when the value exists with the expected type; otherwise Value
    // keeps its content. A read never creates a key.
    bool ReadStrValue(const QString& key, const QString& name, QString& value) const;
    bool ReadIntValue(const QString& key, const QString& name, int& value) const;
    // Stored as an integer; any value other than 0 reads as true.
    bool ReadBoolValue(const QString& key, const QString& name, bool& value) const;

    void WriteStrValue(const QString& key, const QString& name, const QString& value);
    void WriteIntValue(const QString& key, const QString& name, int value);
    void WriteBoolValue(const QString& key, const QString& name, bool value);
    void DeleteValue(const QString& key, const QString& name);

    // "LastFiles\File_00", "File_01" ... in order, up to the first missing or empty entry.
    TArrayOfString ReadLastFiles() const;
    // Entry i as "File_" + two digits; entries stored beyond the list stay as they are.
    void WriteLastFiles(const TArrayOfString& list);
    // Path first, then the previous entries that differ from it, at most LastFilesKept; the
    // list is written back and returned.
    TArrayOfString AddLastFile(const QString& path);
    // Takes path off the list, the entries after it moving up.
    void RemoveLastFile(const QString& path);

    // Gathers the writes made while it lives into one store operation.
    class TUpdate
    {
    public:
        explicit TUpdate(const TRegKey& reg);
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;
        ~TUpdate();

    private:
        TRegBackend& backend_;
    };

private:
    QString KeyPath(const QString& key) const;

    QString basePath_;
    std::unique_ptr<TRegBackend> backend_;
};

// The name of recent file number index: prefix + two digits ("File_03", "FILE_03").
QString LastFileName(const QString& prefix, int index);

// The path shortened to fit maxWidth as measured by width: the start of the path, an ellipsis,
// then the last separator and the whole file name. A path that fits is returned as it is; when
// even "..." and the file name do not fit, that is the result.
QString PathEllipsis(const QString& path, int maxWidth,
                     const std::function<int(const QString&)>& width);
