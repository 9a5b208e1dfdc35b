#pragma once

#include <QIcon>

// The program's icon for its windows and the task bar: the desktop theme's "korv" where the
// package installed it, else the pictures compiled into the program, 16 to 256 pixels.
QIcon IconeProgramme();
