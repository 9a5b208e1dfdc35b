#include "TestMain.h"

#include <QApplication>

// The tests of this program run with two monitors: the organiser's, primary, and the public one.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KORV_TWO_SCREENS);
    return RunAllTestsIn<QApplication>(argc, argv);
}
