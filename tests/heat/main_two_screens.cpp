#include "TestMain.h"

#include <QApplication>

#include <cstdlib>

// The tests of this program run with two monitors: the organiser's, primary, and the public one.
int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORV_TWO_SCREENS, 1);
    return RunAllTestsIn<QApplication>(argc, argv);
}
