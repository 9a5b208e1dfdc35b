/*
 * Implements the preference store on the registry below HKEY_CURRENT_USER. Each call stands alone:
 * it normalizes the key path, then opens the key with just the right it needs, or, for a deletion,
 * passes the path straight to the API. No handle or cached value outlives a call, so a read sees
 * what the registry holds at that moment. API failures come back as nullopt or false, not as
 * exceptions.
 */
#include "support/RegWindows_.h"

#ifdef Q_OS_WIN

#include <qt_windows.h>

#include <string>
#include <vector>

namespace {

// An open registry key, closed when it goes out of scope.
class TOpenKey
{
public:
    TOpenKey() = default;
    TOpenKey(const TOpenKey&) = delete;
    TOpenKey& operator=(const TOpenKey&) = delete;
    ~TOpenKey()
    {
        if (handle_ != nullptr)
            RegCloseKey(handle_);
    }

    // Opens an existing key for queries and never creates one. An object opens one key in its
    // life: a second call would overwrite handle_ without closing the first.
    bool Open(const QString& keyPath)
    {
        return RegOpenKeyExW(HKEY_CURRENT_USER, Wide(keyPath).c_str(), 0, KEY_QUERY_VALUE,
                             &handle_) == ERROR_SUCCESS;
    }
    bool Create(const QString& keyPath)
    {
        // Opens the key if it exists, otherwise creates it along with missing parents. The handle
        // carries KEY_SET_VALUE only, so it cannot serve for queries.
        return RegCreateKeyExW(HKEY_CURRENT_USER, Wide(keyPath).c_str(), 0, nullptr,
                               REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle_,
                               nullptr) == ERROR_SUCCESS;
    }
    HKEY Handle() const { return handle_; }

    static std::wstring Wide(const QString& text) { return text.toStdWString(); }

private:
    HKEY handle_ = nullptr;
};

// Drops empty parts, so "Software\\Korv\" and "\Software\Korv" both become "Software\Korv".
QString NormalizedKeyPath(const QString& keyPath)
{
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

} // namespace

std::optional<QString> TRegWindowsStore::ReadString(const QString& keyPath,
                                                    const QString& name) const
{
    TOpenKey key;
    if (!key.Open(NormalizedKeyPath(keyPath)))
        return std::nullopt;
    const std::wstring valueName = TOpenKey::Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer: it yields the type and the size in bytes, not in
    // characters.
    if (RegQueryValueExW(key.Handle(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // One more character than announced: a stored string need not end with a null.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    // Offers all but the last element, which therefore stays null and ends the string. For 10
    // announced bytes the buffer has 6 elements on Windows and 10 bytes are offered.
    DWORD bytes = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    // The value may change between the two queries: one that has grown no longer fits and reads as
    // missing, and the type is checked again.
    if (RegQueryValueExW(key.Handle(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<LPBYTE>(buffer.data()), &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    return QString::fromWCharArray(buffer.data());
}

std::optional<std::uint32_t> TRegWindowsStore::ReadInteger(const QString& keyPath,
                                                           const QString& name) const
{
    TOpenKey key;
    if (!key.Open(NormalizedKeyPath(keyPath)))
        return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    // A REG_DWORD entry can hold fewer than four bytes, hence the check of the returned size.
    if (RegQueryValueExW(key.Handle(), TOpenKey::Wide(name).c_str(), nullptr, &type,
                         reinterpret_cast<LPBYTE>(&value), &bytes) != ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof(value))
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool TRegWindowsStore::WriteString(const QString& keyPath, const QString& name,
                                   const QString& value)
{
    TOpenKey key;
    if (!key.Create(NormalizedKeyPath(keyPath)))
        return false;
    const std::wstring text = TOpenKey::Wide(value);
    // The size is in bytes and includes the final null: "abc" gives (3 + 1) * 2 = 8.
    return RegSetValueExW(key.Handle(), TOpenKey::Wide(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool TRegWindowsStore::WriteInteger(const QString& keyPath, const QString& name,
                                    std::uint32_t value)
{
    TOpenKey key;
    if (!key.Create(NormalizedKeyPath(keyPath)))
        return false;
    const DWORD data = value;
    return RegSetValueExW(key.Handle(), TOpenKey::Wide(name).c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&data), sizeof(data)) == ERROR_SUCCESS;
}

bool TRegWindowsStore::DeleteValue(const QString& keyPath, const QString& name)
{
    const LSTATUS status =
        RegDeleteKeyValueW(HKEY_CURRENT_USER, TOpenKey::Wide(NormalizedKeyPath(keyPath)).c_str(),
                           TOpenKey::Wide(name).c_str());
    // A missing key or value gives ERROR_FILE_NOT_FOUND, which counts as success because the value
    // is absent either way.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

#endif
