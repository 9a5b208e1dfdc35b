/*
 * Maps typed preference access onto a backend that knows only strings and unsigned 32-bit
 * integers, and keeps the recent-file list as numbered string values on top of it. Each access
 * turns its key into a full path with KeyPath and passes it on. The list methods wrap their work
 * in a TUpdate, and these nest: AddLastFile holds one while ReadLastFiles and WriteLastFiles open
 * their own. A backend must therefore accept nested BeginUpdate and EndUpdate pairs. PathEllipsis
 * is independent of the store.
 */
#include "support/Reg_.h"

#include "support/RegFile_.h"
#include "support/RegWindows_.h"
#include "support/Str_.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString LastFilesKey = u"LastFiles"_s;

} // namespace

std::unique_ptr<TRegBackend> CreateSystemRegBackend()
{
#ifdef Q_OS_WIN
    return std::make_unique<TRegWindowsStore>();
#else
    return std::make_unique<TRegFileStore>(DefaultRegFileName());
#endif
}

// The backend must not be null, since it is used without a check. BasePath() returns the path with
// its closing backslash, whether or not the caller gave one.
TRegKey::TRegKey(const QString& basePath, std::unique_ptr<TRegBackend> backend)
    : basePath_(basePath)
    , backend_(std::move(backend))
{
    if (!basePath_.endsWith(u'\\'))
        basePath_ += u'\\';
}

// The full path of a key, without empty parts: "Software\\Korv" for the base key itself.
QString TRegKey::KeyPath(const QString& key) const
{
    return (basePath_ + key).split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool TRegKey::ReadStrValue(const QString& key, const QString& name, QString& value) const
{
    const std::optional<QString> stored = backend_->ReadString(KeyPath(key), name);
    if (!stored)
        return false;
    value = *stored;
    return true;
}

bool TRegKey::ReadIntValue(const QString& key, const QString& name, int& value) const
{
    const std::optional<std::uint32_t> stored = backend_->ReadInteger(KeyPath(key), name);
    if (!stored)
        return false;
    // Reverses the cast in WriteIntValue: -1 is stored as 4294967295 and comes back as -1.
    value = static_cast<int>(*stored);
    return true;
}

bool TRegKey::ReadBoolValue(const QString& key, const QString& name, bool& value) const
{
    const std::optional<std::uint32_t> stored = backend_->ReadInteger(KeyPath(key), name);
    if (!stored)
        return false;
    value = *stored != 0;
    return true;
}

void TRegKey::WriteStrValue(const QString& key, const QString& name, const QString& value)
{
    backend_->WriteString(KeyPath(key), name, value);
}

void TRegKey::WriteIntValue(const QString& key, const QString& name, int value)
{
    backend_->WriteInteger(KeyPath(key), name, static_cast<std::uint32_t>(value));
}

void TRegKey::WriteBoolValue(const QString& key, const QString& name, bool value)
{
    backend_->WriteInteger(KeyPath(key), name, value ? 1 : 0);
}

void TRegKey::DeleteValue(const QString& key, const QString& name)
{
    backend_->DeleteValue(KeyPath(key), name);
}

TArrayOfString TRegKey::ReadLastFiles() const
{
    const TUpdate update(*this);
    TArrayOfString list;
    // Only a missing or empty entry ends the loop, so a gap hides whatever is stored after it.
    for (int index = 0;; ++index) {
        QString path;
        if (!ReadStrValue(LastFilesKey, LastFileName(u"File_"_s, index), path) || path.isEmpty())
            return list;
        list.append(path);
    }
}

void TRegKey::WriteLastFiles(const TArrayOfString& list)
{
    const TUpdate update(*this);
    for (int index = 0; index < list.size(); ++index)
        WriteStrValue(LastFilesKey, LastFileName(u"File_"_s, index), list[index]);
}

void TRegKey::RemoveLastFile(const QString& path)
{
    const TUpdate update(*this);
    const TArrayOfString avant = ReadLastFiles();
    TArrayOfString apres = avant;
    // The comparison is exact, including case, and every duplicate goes.
    apres.removeAll(path);
    WriteLastFiles(apres);
    // Deletes the slots the shorter list no longer fills. Removing B from A, B, C writes A and C
    // to 00 and 01, then deletes 02; otherwise C would be listed twice.
    for (auto index = apres.size(); index < avant.size(); ++index)
        DeleteValue(LastFilesKey, LastFileName(u"File_"_s, static_cast<int>(index)));
}

TArrayOfString TRegKey::AddLastFile(const QString& path)
{
    const TUpdate update(*this);
    // The path must not be empty, because an empty first entry makes the whole list read as empty.
    // Adding C to A, C, B gives C, A, B.
    TArrayOfString list{path};
    for (const QString& previous : ReadLastFiles()) {
        if (list.size() == LastFilesKept)
            break;
        if (previous != path)
            list.append(previous);
    }
    WriteLastFiles(list);
    return list;
}

// Keeps a reference to the backend, so the TRegKey must outlive this object.
TRegKey::TUpdate::TUpdate(const TRegKey& reg)
    : backend_(*reg.backend_)
{
    backend_.BeginUpdate();
}

TRegKey::TUpdate::~TUpdate()
{
    backend_.EndUpdate();
}

QString LastFileName(const QString& prefix, int index)
{
    return prefix + IntToStrZeroPad(index, 2);
}

QString PathEllipsis(const QString& path, int maxWidth,
                     const std::function<int(const QString&)>& width)
{
    if (width(path) <= maxWidth)
        return path;
    // Either separator may occur, even mixed; the later one starts the file name.
    const qsizetype lastSeparator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (lastSeparator < 0)
        return path;
    QString tail = u"..."_s + path.mid(lastSeparator);
    // Tries the longest start first. With a width of one per character and maxWidth 15,
    // "C:\Races\Day.run" becomes "C:\R...\Day.run".
    for (qsizetype kept = lastSeparator - 1; kept > 0; --kept) {
        // A cut here would split a surrogate pair.
        if (path.at(kept - 1).isHighSurrogate())
            continue;
        QString candidate = path.left(kept) + tail;
        if (width(candidate) <= maxWidth)
            return candidate;
    }
    return tail;
}
