#pragma once

#include "support/Reg_.h"

#ifdef Q_OS_WIN

// The preference store in the registry of the current user (HKEY_CURRENT_USER): strings as
// REG_SZ (REG_EXPAND_SZ accepted when reading, not expanded), integers as REG_DWORD.
class TRegWindowsStore : public TRegBackend
{
public:
    std::optional<QString> ReadString(const QString& keyPath, const QString& name) const override;
    std::optional<std::uint32_t> ReadInteger(const QString& keyPath,
                                             const QString& name) const override;
    bool WriteString(const QString& keyPath, const QString& name, const QString& value) override;
    bool WriteInteger(const QString& keyPath, const QString& name, std::uint32_t value) override;
    bool DeleteValue(const QString& keyPath, const QString& name) override;
};

#endif
