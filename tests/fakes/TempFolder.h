#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <utility>

// Makes a folder the system's temporary folder while it lives (QDir::tempPath): TMPDIR on Linux,
// TMP and TEMP on Windows. The variables are put back as they were.
class TTempFolder
{
public:
    explicit TTempFolder(const QString& folder)
    {
        for (std::size_t i = 0; i < Names.size(); ++i) {
            saved_[i] = {qEnvironmentVariableIsSet(Names[i]), qgetenv(Names[i])};
            qputenv(Names[i], folder.toLocal8Bit());
        }
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    ~TTempFolder()
    {
        for (std::size_t i = 0; i < Names.size(); ++i) {
            if (saved_[i].first)
                qputenv(Names[i], saved_[i].second);
            else
                qunsetenv(Names[i]);
        }
    }

private:
#ifdef Q_OS_WIN
    static constexpr std::array<const char*, 2> Names = {"TMP", "TEMP"};
#else
    static constexpr std::array<const char*, 1> Names = {"TMPDIR"};
#endif
    std::array<std::pair<bool, QByteArray>, Names.size()> saved_;
};
