/*
 * Runs all tests through RunAllTestsIn inside a QApplication, as widgets require.
 */
#include "TestMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    return RunAllTestsIn<QApplication>(argc, argv);
}
