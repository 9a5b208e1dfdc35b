#pragma once

#include <array>
#include <cstdint>

// The Wiimote's HID identity and the report bytes the program exchanges with it.
namespace Wiimote {

constexpr std::uint16_t VendorId = 0x057E;
constexpr std::uint16_t ProductId = 0x0306;
// The Wii Remote Plus, which speaks the same reports.
constexpr std::uint16_t ProductIdPlus = 0x0330;

// The longest output report the Wiimote declares (report id included), used when the real
// length cannot be read from the device.
constexpr int OutputReportLength = 22;

// Output report ids.
constexpr std::uint8_t ReportLeds = 0x11;
constexpr std::uint8_t ReportMode = 0x12;
constexpr std::uint8_t ReportCameraEnable1 = 0x13;
constexpr std::uint8_t ReportStatusRequest = 0x15;
constexpr std::uint8_t ReportWriteRegister = 0x16;
constexpr std::uint8_t ReportCameraEnable2 = 0x1A;

// LED report bits.
constexpr std::uint8_t Led1 = 0x10;
constexpr std::uint8_t Led2 = 0x20;
constexpr std::uint8_t Led3 = 0x40;
constexpr std::uint8_t Led4 = 0x80;
constexpr std::uint8_t Rumble = 0x01;

// Reporting modes: buttons, accelerometer and 12 camera bytes; or with the extension bytes.
constexpr std::uint8_t ModeCamera = 0x33;
constexpr std::uint8_t ModeExtension = 0x37;

constexpr std::uint8_t CameraEnableOn = 0x04;

// Camera register writes, in the order they are sent: (address low byte, value).
struct TRegisterWrite
{
    std::uint8_t Adresse;
    std::uint8_t Valeur;
};
constexpr std::array<TRegisterWrite, 5> CameraRegisters{
    {{0x30, 0x08}, {0x06, 0x90}, {0x08, 0xC0}, {0x1A, 0x40}, {0x33, 0x33}}};

// Input reports.
constexpr std::uint8_t ReportStatus = 0x20;
// Any input report whose id has this bit carries the dots in data bytes 5 to 13.
constexpr std::uint8_t DotReportBit = 0x20;
constexpr int StatusFlagsByte = 2;
constexpr std::uint8_t StatusExtensionBit = 0x02;
constexpr int StatusBatteryByte = 5;
constexpr int FirstDotByte = 5;
constexpr int DotSlotCount = 3;

// A slot holding no dot reads X = Y = 1023.
constexpr int NoDot = 1023;
constexpr int MaxDotSize = 15;

// The preview of the configuration window shows the camera at one eighth: 128 x 96.
constexpr int PreviewScale = 8;
constexpr int PreviewRows = 96;
constexpr int MaxLimitY = 47;
// One size step on the configuration window's size bar, in pixels.
constexpr int SizeStepPixels = 24;

constexpr int StatusIntervalMs = 1000;
constexpr int CameraEnableWaitMs = 100;

} // namespace Wiimote
