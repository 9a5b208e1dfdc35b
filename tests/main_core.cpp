/*
 * Runs all tests through RunAllTestsIn inside a QGuiApplication, without widget support.
 */
#include "TestMain.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    return RunAllTestsIn<QGuiApplication>(argc, argv);
}
