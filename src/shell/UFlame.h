#pragma once

#include "support/Mem_.h"

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// A flame effect on one byte of heat per cell: shapes written into the heat buffer burn, rise
// and cool, and the result is blended onto a picture through the fire palette.

constexpr int CoolingMapWidth = 204;
constexpr int CoolingMapHeight = 160;
using TCoolingMap = std::array<std::uint8_t, CoolingMapWidth * CoolingMapHeight>;

// How much each cell cools per step, row by row: built once, always the same.
const TCoolingMap& CoolingMap();
// Black through dark red, red and orange to yellow and nearly white, one colour per heat.
const std::array<QRgb, 256>& FirePalette();

// A font of that size in points as it shows on a 96 dots-per-inch screen, on any device.
QFont ScreenFont(const QString& family, int points, bool bold = false);

class TCustomFlame : public TMemObject
{
public:
    static constexpr int MinWidth = 10;
    static constexpr int MinHeight = 5;
    static constexpr int MaxCooling = 10;

    TCustomFlame();

    int FlameWidth() const { return width_; }
    int FlameHeight() const { return height_; }
    // Both recreate the buffer cold; a size below the minimum is raised to it.
    void SetFlameWidth(int width);
    void SetFlameHeight(int height);

    int Cooling() const { return cooling_; }
    // Clamped to 0 .. MaxCooling.
    void SetCooling(int shift);
    int CoolingOffset() const { return coolingOffset_; }

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);

    std::uint8_t Heat(int x, int y) const;
    // Cells outside the buffer are ignored.
    void SetHeat(int x, int y, std::uint8_t heat);

    // Width and height of the text in the flame's font, as it is written by DrawHeatText.
    QSize TextExtent(const QString& text) const;
    // Every cell covered by the text, its top-left corner at (x, y), gets exactly that heat.
    void DrawHeatText(int x, int y, std::uint8_t heat, const QString& text);

    // Moves all heat dx cells to the right (left when negative); the cells it leaves are cold.
    void ShiftColumns(int dx);

    void Step();
    // The buffer's top-left corner goes to (dx, dy) of the picture; clipped to both.
    void BlendOnto(int dx, int dy, QImage& picture) const;

protected:
    // Called between the blur and the rise; heat added here rises from the bottom rows.
    virtual void Feed() {}
    std::uint8_t* Row(int y) { return heat_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint8_t* Row(int y) const
    {
        return heat_.data() + static_cast<std::size_t>(y) * width_;
    }

private:
    void Resize(int width, int height);
    void Blur();
    void CoolAndRise();
    const QImage& TextMask(const QString& text);

    int width_ = MinWidth;
    int height_ = MinHeight;
    std::vector<std::uint8_t> heat_;
    int coolingOffset_ = 0;
    int cooling_ = 6;
    QFont font_;
    QString maskText_;
    QFont maskFont_;
    QImage mask_;
    int maskMargin_ = 0;
};

// The flame with automatic seeding: every step sets random heat along the bottom row, so the
// buffer burns by itself.
class TFlame : public TCustomFlame
{
public:
    bool AutoSeed() const { return autoSeed_; }
    void SetAutoSeed(bool on) { autoSeed_ = on; }

protected:
    void Feed() override;

private:
    bool autoSeed_ = true;
};
