#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Windows programs under Wine do not see the environment they were started with: the platform
// is set inside the program.
inline void UseOffscreenUnlessSet()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs every test inside an application object of the given kind, on the offscreen platform and
// with the test-mode standard folders, so no test touches the user's files or needs a display.
template <typename TApplication> int RunAllTestsIn(int argc, char* argv[])
{
    // Test discovery runs the program without the CTest environment.
    UseOffscreenUnlessSet();
    QStandardPaths::setTestModeEnabled(true);
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Runs every test in a fresh home of its own, set before anything reads the settings or the
// user's folders: for the tests of the whole program, which uses the real ones.
template <typename TApplication>
int RunAllTestsInFreshHome(int argc, char* argv[], const QString& name)
{
    UseOffscreenUnlessSet();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/korv-") + name +
                       QStringLiteral("-XXXXXX"));
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    TApplication application(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Korv"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
