#pragma once

#include <QString>

// What a user without the right to open a device reads: which device, and the one thing that
// gives the right. Both go through the language table.

// The system refused the device to this user (EACCES, EPERM), as opposed to a missing or busy one.
bool IsPermissionError(int systemCode);

// A serial port: the fix is membership of the dialout group, which takes a new login.
QString SerialPermissionMessage(const QString& device);

// A serial port another program holds (another copy of Korv, maybe another account's).
QString SerialBusyMessage(const QString& device);

// The Wiimote's hidraw node: the fix is the udev rule shipped with the program.
QString HidPermissionMessage(const QString& device);

// The udev rule as the program's data folder holds it.
QString WiimoteUdevRulePath();
