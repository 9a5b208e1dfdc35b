#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The offscreen platform, unless the run says otherwise. Wine does not hand the QT_ variables of
// the environment to a Windows program: the platform is set inside the program. On Windows the
// offscreen platform knows no font of the system and draws every letter as a box: it is given the
// fonts of KORV_TEST_FONTS (scripts/wine-run names Debian's, as the Linux runs use), else those of
// Windows.
inline void UseOffscreenUnlessSet()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR",
                qEnvironmentVariable("KORV_TEST_FONTS",
                                     qEnvironmentVariable("WINDIR") + QStringLiteral("/Fonts"))
                    .toLocal8Bit());
#endif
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
