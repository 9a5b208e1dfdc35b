#pragma once

#include <QByteArray>

#include <cstdint>

// Input reports a Wiimote sends, built for a scripted HID device.
namespace WiimoteReports {

// A camera report (buttons, accelerometer and camera bytes) whose first dot slot holds a dot at
// camera position (x, y) of this size; the two other slots hold no dot.
inline QByteArray Camera(int x, int y, int size)
{
    QByteArray report(22, '\xFF');
    report[0] = 0x33;
    report[6] = static_cast<char>(x & 0xFF);
    report[7] = static_cast<char>(y & 0xFF);
    report[8] = static_cast<char>((size & 0x0F) | (((x >> 8) & 3) << 4) | (((y >> 8) & 3) << 6));
    return report;
}

// The camera sees nothing.
inline QByteArray NoDot()
{
    return Camera(1023, 1023, 15);
}

} // namespace WiimoteReports
