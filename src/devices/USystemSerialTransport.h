#pragma once

#include <QtGlobal>

// The serial transport of real ports on this system.
#ifdef Q_OS_WIN
#include "devices/UWinSerialTransport.h"
using TSystemSerialTransport = TWinSerialTransport;
#else
#include "devices/UQtSerialTransport.h"
using TSystemSerialTransport = TQtSerialTransport;
#endif
