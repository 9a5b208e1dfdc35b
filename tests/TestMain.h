#pragma once

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>

// Runs every test inside an application object of the given kind, on the offscreen platform and
// with the test-mode standard folders, so no test touches the user's files or needs a display.
template <typename TApplication> int RunAllTestsIn(int argc, char* argv[])
{
    // Test discovery runs the program without the CTest environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(true);
    TApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
