#pragma once

#include "support/Reg_.h"

#include <QJsonObject>
#include <QString>

// The preference store as one JSON file: each key is a member of the root object named by its
// full path ("Software\Korv\Options"), holding its values; integers are JSON numbers, strings
// JSON strings. Every change rewrites the file through a temporary file and a rename. A file
// that cannot be parsed reads as empty and is copied aside (".bad", ".bad2" ...) before it is
// replaced; a file that exists but cannot be read is never replaced.
class TRegFileStore : public TRegBackend
{
public:
    explicit TRegFileStore(const QString& fileName);

    const QString& FileName() const { return fileName_; }

    std::optional<QString> ReadString(const QString& keyPath, const QString& name) const override;
    std::optional<std::uint32_t> ReadInteger(const QString& keyPath,
                                             const QString& name) const override;
    bool WriteString(const QString& keyPath, const QString& name, const QString& value) override;
    bool WriteInteger(const QString& keyPath, const QString& name, std::uint32_t value) override;
    bool DeleteValue(const QString& keyPath, const QString& name) override;

    void BeginUpdate() override;
    void EndUpdate() override;

private:
    enum class TFileState { Missing, Parsed, Unparseable, Unreadable };
    struct TContent
    {
        TFileState state = TFileState::Missing;
        QJsonObject keys;
    };

    TContent Load() const;
    TContent Current() const;
    bool Write(const QString& keyPath, const QString& name, const QJsonValue& value);
    // Stores what changed during the update that just ended.
    bool FinishUpdate();
    bool Store(const TContent& content) const;
    bool KeepAside() const;

    QString fileName_;
    int updateDepth_ = 0;
    // The content while an update runs, and whether it changed since.
    TContent pending_;
    bool pendingChanged_ = false;
};

// "settings.json" in the user's configuration folder for the program.
QString DefaultRegFileName();
