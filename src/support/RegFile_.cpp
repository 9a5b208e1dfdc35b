/*
 * Keeps settings in a JSON file with one object per key path, each holding its named values. A
 * change loads the whole file into pending_, edits it there and stores it when the outermost
 * update ends; updates nest through a depth counter, so writes grouped in one update cost a single
 * load and store. Reads inside an update see the pending content, while those outside load the
 * file each time. The state noted while loading decides whether the file may be overwritten.
 */
#include "support/RegFile_.h"

#include "support/Fichier_.h"
#include "support/UChemin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// "Software\\Korv\\" and "\\Software\\\\Korv" both name the key "Software\\Korv".
QString NormalizedKeyPath(const QString& keyPath)
{
    return keyPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

// Key paths and value names are compared without regard to case; the first spelling stays.
QString StoredName(const QJsonObject& object, const QString& name)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    // An unknown name comes back as given, so the same call serves a lookup, which then finds
    // nothing, and an insertion, which creates the entry with that spelling.
    return name;
}

std::optional<QJsonValue> FindValue(const QJsonObject& keys, const QString& keyPath,
                                    const QString& name)
{
    const QJsonValue key = keys.value(StoredName(keys, NormalizedKeyPath(keyPath)));
    if (!key.isObject())
        return std::nullopt;
    const QJsonObject values = key.toObject();
    const QString storedName = StoredName(values, name);
    if (!values.contains(storedName))
        return std::nullopt;
    return values.value(storedName);
}

} // namespace

TRegFileStore::TRegFileStore(const QString& fileName)
    : fileName_(fileName)
{
}

std::optional<QString> TRegFileStore::ReadString(const QString& keyPath, const QString& name) const
{
    const std::optional<QJsonValue> value = FindValue(Current().keys, keyPath, name);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

std::optional<std::uint32_t> TRegFileStore::ReadInteger(const QString& keyPath,
                                                        const QString& name) const
{
    const std::optional<QJsonValue> value = FindValue(Current().keys, keyPath, name);
    if (!value || !value->isDouble())
        return std::nullopt;
    // A 32-bit integer, written signed or unsigned; a fraction or a larger number is no integer.
    const double number = value->toDouble();
    // Accepts -2147483648 to 4294967295; 1.5 is refused.
    if (number != std::floor(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // The step through 64 bits is needed because converting a negative double straight to an
    // unsigned type is undefined. Here -1 becomes 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(number));
}

bool TRegFileStore::WriteString(const QString& keyPath, const QString& name, const QString& value)
{
    return Write(keyPath, name, value);
}

bool TRegFileStore::WriteInteger(const QString& keyPath, const QString& name, std::uint32_t value)
{
    // Stored in signed form: 4294967295 is written as -1, which ReadInteger turns back into
    // 4294967295.
    return Write(keyPath, name, static_cast<std::int32_t>(value));
}

bool TRegFileStore::DeleteValue(const QString& keyPath, const QString& name)
{
    BeginUpdate();
    const QString storedKey = StoredName(pending_.keys, NormalizedKeyPath(keyPath));
    QJsonObject values = pending_.keys.value(storedKey).toObject();
    const QString storedName = StoredName(values, name);
    // Deleting a value that is not there counts as success and does not by itself cause a store.
    if (values.contains(storedName)) {
        values.remove(storedName);
        pending_.keys.insert(storedKey, values);
        pendingChanged_ = true;
    }
    // Within an outer update, true means only that the change is pending, not that it is on disk.
    if (--updateDepth_ > 0)
        return true;
    return FinishUpdate();
}

void TRegFileStore::BeginUpdate()
{
    if (updateDepth_++ > 0)
        return;
    pending_ = Load();
    pendingChanged_ = false;
}

void TRegFileStore::EndUpdate()
{
    // The first test keeps the depth from going below zero when there is no update to end.
    if (updateDepth_ > 0 && --updateDepth_ == 0)
        FinishUpdate();
}

bool TRegFileStore::FinishUpdate()
{
    // An update that changed nothing leaves the file untouched and counts as stored.
    const bool stored = !pendingChanged_ || Store(pending_);
    pending_ = TContent();
    pendingChanged_ = false;
    return stored;
}

bool TRegFileStore::Write(const QString& keyPath, const QString& name, const QJsonValue& value)
{
    BeginUpdate();
    const QString storedKey = StoredName(pending_.keys, NormalizedKeyPath(keyPath));
    // toObject() gives a copy, empty when the key is missing or is not an object, so the edited
    // values must be inserted back under the key.
    QJsonObject values = pending_.keys.value(storedKey).toObject();
    values.insert(StoredName(values, name), value);
    pending_.keys.insert(storedKey, values);
    pendingChanged_ = true;
    if (--updateDepth_ > 0)
        return true;
    return FinishUpdate();
}

TRegFileStore::TContent TRegFileStore::Load() const
{
    TContent content;
    if (fileName_.isEmpty() || !QFileInfo::exists(fileName_))
        return content;
    // A pipe waits for a writer and a device may never end: only a regular file of a size
    // settings come nowhere near is read.
    constexpr qint64 TailleMax = 16 << 20;
    const std::optional<QByteArray> lu = LitFichierBorne(fileName_, TailleMax);
    if (!lu) {
        // This state makes Store refuse, so that settings which could not be read are not replaced
        // by the few values just written.
        content.state = TFileState::Unreadable;
        return content;
    }
    const QByteArray& data = *lu;
    // A blank file is no valid JSON, but it counts as settings without keys and is later
    // overwritten with no copy kept.
    if (data.trimmed().isEmpty()) {
        content.state = TFileState::Parsed;
        return content;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON whose root is not an object, such as an array, is treated like a syntax error.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        content.state = TFileState::Unparseable;
        return content;
    }
    content.state = TFileState::Parsed;
    content.keys = document.object();
    return content;
}

TRegFileStore::TContent TRegFileStore::Current() const
{
    return updateDepth_ > 0 ? pending_ : Load();
}

bool TRegFileStore::Store(const TContent& content) const
{
    if (fileName_.isEmpty() || content.state == TFileState::Unreadable)
        return false;
    // The copy comes before any writing; when it cannot be made, the file stays as it was and the
    // store fails.
    if (content.state == TFileState::Unparseable && !KeepAside())
        return false;
    if (!QDir().mkpath(QFileInfo(fileName_).absolutePath()))
        return false;
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(content.keys).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size()) {
        // After cancelWriting(), commit() discards the temporary file and leaves the old settings
        // in place.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return ValideSauvegarde(file);
}

bool TRegFileStore::KeepAside() const
{
    // Tries ".bad", then ".bad2" up to ".bad999", and never overwrites an earlier copy. With all
    // of them taken it returns false, which stops the store.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString copy =
            fileName_ + u".bad"_s + (attempt == 1 ? QString() : QString::number(attempt));
        if (QFileInfo::exists(copy))
            continue;
        return QFile::copy(fileName_, copy);
    }
    return false;
}

QString DefaultRegFileName()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // With an empty name, loading gives no settings and storing fails, so nothing is written to a
    // stray place.
    if (folder.isEmpty())
        return {};
    return Join(folder, u"settings.json"_s);
}
