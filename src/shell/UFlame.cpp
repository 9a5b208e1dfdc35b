/*
 * Simulates fire on a grid of heat bytes and paints it over a picture. Step blurs the grid, lets
 * Feed add heat, then moves everything up two rows while CoolingMap takes some heat away;
 * BlendOnto afterwards uses each heat as both palette index and opacity. Text and single cells are
 * written straight into the grid between steps and burn from there. The cooling map and the
 * palette are tables built on first use and shared between flames, while the grid, cooling offset
 * and text mask belong to one object.
 */
#include "shell/UFlame.h"

#include "support/Random_.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct TControlPoint
{
    int heat;
    int value;
};

// Green stays near 0 up to 30 and rises ever faster to full at 190; blue stays low until 128
// and climbs to 252 at the top. Each slope is steeper than the one before.
constexpr TControlPoint GreenCurve[] = {{0, 0},     {30, 0},    {64, 9},   {128, 78},
                                        {170, 182}, {190, 255}, {255, 255}};
constexpr TControlPoint BlueCurve[] = {{0, 0},    {64, 1},   {128, 16},
                                       {170, 49}, {200, 95}, {255, 252}};

// Finds the first point at or above heat and goes in a straight line from the one before.
// GreenCurve at heat 100 lies between (64, 9) and (128, 78): the share is 36/64, so 9 + 69 ×
// 0.5625 = 47.8, rounded to 48.
template <std::size_t N> int Interpolate(const TControlPoint (&curve)[N], int heat)
{
    for (std::size_t i = 1; i < N; ++i) {
        const TControlPoint& a = curve[i - 1];
        const TControlPoint& b = curve[i];
        if (heat <= b.heat) {
            const double share = double(heat - a.heat) / double(b.heat - a.heat);
            return static_cast<int>(std::lround(a.value + (b.value - a.value) * share));
        }
    }
    return curve[N - 1].value;
}

std::array<QRgb, 256> BuildPalette()
{
    std::array<QRgb, 256> palette{};
    // Red reaches 255 at heat 170 and stays there. Heat 100 gives red 150, green 48 and blue 9.
    for (int heat = 0; heat < 256; ++heat)
        palette[static_cast<std::size_t>(heat)] =
            qRgb(std::min(255, 3 * heat / 2), Interpolate(GreenCurve, heat),
                 Interpolate(BlueCurve, heat));
    return palette;
}

// Smooth noise that wraps around a lattice of columns × rows random values.
class TWrappingNoise
{
public:
    TWrappingNoise(int columns, int rows, TRandom& random)
        : columns_(columns)
        , rows_(rows)
    {
        values_.resize(static_cast<std::size_t>(columns * rows));
        for (double& value : values_)
            value = random.Next(1000) / 1000.0;
    }

    // u and v in lattice cells.
    double At(double u, double v) const
    {
        // The cast equals rounding down only from 0 upwards, so u and v must not be negative.
        const int x0 = static_cast<int>(u);
        const int y0 = static_cast<int>(v);
        const double fx = Smooth(u - x0);
        const double fy = Smooth(v - y0);
        const double top = Lerp(Value(x0, y0), Value(x0 + 1, y0), fx);
        const double bottom = Lerp(Value(x0, y0 + 1), Value(x0 + 1, y0 + 1), fx);
        return Lerp(top, bottom, fy);
    }

private:
    static double Smooth(double t) { return t * t * (3 - 2 * t); }
    static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
    double Value(int x, int y) const
    {
        return values_[static_cast<std::size_t>((y % rows_) * columns_ + x % columns_)];
    }

    int columns_;
    int rows_;
    std::vector<double> values_;
};

// Broad patches that cool gently (73, 82, 91) and patches that cool hard (155, 164), with rare
// spots that hardly cool (0 to 17) and rare spots that put a flame out (238, 247). Both noise
// lattices divide the map exactly, so the map tiles without a seam.
TCoolingMap BuildCoolingMap()
{
    // The seed is fixed and the draws come in a fixed order; one draw more or less would shift the
    // sequence for every cell after it.
    TRandom random(0x6b6f7276);
    const TWrappingNoise coarse(17, 16, random);
    const TWrappingNoise fine(34, 32, random);
    TCoolingMap map{};
    for (int y = 0; y < CoolingMapHeight; ++y)
        for (int x = 0; x < CoolingMapWidth; ++x) {
            // 204 / 12 = 17 and 160 / 10 = 16 cells, the size of the coarse lattice; doubled, they
            // fit the fine one.
            const double u = x / 12.0;
            const double v = y / 10.0;
            const double level = 0.65 * coarse.At(u, v) + 0.35 * fine.At(2 * u, 2 * v);
            const int roll = random.Next(1000);
            int value;
            if (roll < 15)
                value = random.Next(18);
            else if (roll < 25)
                value = random.Next(2) == 0 ? 238 : 247;
            else if (level < 0.56)
                value = 73 + 9 * random.Next(3);
            else
                value = 155 + 9 * random.Next(2);
            map[static_cast<std::size_t>(y * CoolingMapWidth + x)] =
                static_cast<std::uint8_t>(value);
        }
    return map;
}

// Works in place from left to right: row[c - 1] is already blurred, row[c + 1] is not. The first
// and last cells are only read. The mean is cut, not rounded: 10, 20, 31 and 40 give 101 >> 2 =
// 25.
void BlurRow(std::uint8_t* row, const std::uint8_t* above, const std::uint8_t* below, int width)
{
    for (int c = 1; c < width - 1; ++c)
        row[c] = static_cast<std::uint8_t>((row[c - 1] + row[c + 1] + above[c] + below[c]) >> 2);
}

bool IsBlendable(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

const TCoolingMap& CoolingMap()
{
    static const TCoolingMap map = BuildCoolingMap();
    return map;
}

const std::array<QRgb, 256>& FirePalette()
{
    static const std::array<QRgb, 256> palette = BuildPalette();
    return palette;
}

QFont ScreenFont(const QString& family, int points, bool bold)
{
    QFont font(family);
    // 36 points become 48 pixels; the minimum of 1 is there because Qt refuses a pixel size of 0.
    font.setPixelSize(std::max(1, points * 96 / 72));
    font.setBold(bold);
    return font;
}

TCustomFlame::TCustomFlame()
    : font_(ScreenFont(u"comic sans ms"_s, 36))
{
    Resize(MinWidth, MinHeight);
}

void TCustomFlame::Resize(int width, int height)
{
    // The minimum height guarantees the rows 0 to 3 and the two bottom rows that Blur addresses
    // without checks.
    width_ = std::max(width, MinWidth);
    height_ = std::max(height, MinHeight);
    heat_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

void TCustomFlame::SetFlameWidth(int width)
{
    Resize(width, height_);
}

void TCustomFlame::SetFlameHeight(int height)
{
    Resize(width_, height);
    coolingOffset_ = RandomGenerator().Next(height_);
}

void TCustomFlame::SetCooling(int shift)
{
    // A right shift, so a higher value cools less: a map value of 164 takes off 164 at 0, 2 at 6
    // and nothing at 10.
    cooling_ = std::clamp(shift, 0, MaxCooling);
}

void TCustomFlame::SetFont(const QFont& font)
{
    font_ = font;
}

std::uint8_t TCustomFlame::Heat(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return Row(y)[x];
}

void TCustomFlame::SetHeat(int x, int y, std::uint8_t heat)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Row(y)[x] = heat;
}

QSize TCustomFlame::TextExtent(const QString& text) const
{
    const QFontMetrics metrics(font_);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// The text drawn without smoothing into an alpha mask, kept while text and font stay the same.
// The mask has a margin of one text height on each side for glyphs that overhang their advance.
const QImage& TCustomFlame::TextMask(const QString& text)
{
    if (!mask_.isNull() && text == maskText_ && font_ == maskFont_)
        return mask_;
    QFont font = font_;
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const int margin = metrics.height();
    mask_ = QImage(metrics.horizontalAdvance(text) + 2 * margin, metrics.height(),
                   QImage::Format_Alpha8);
    mask_.fill(0);
    QPainter painter(&mask_);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 255));
    painter.drawText(margin, metrics.ascent(), text);
    painter.end();
    maskText_ = text;
    maskFont_ = font_;
    maskMargin_ = margin;
    return mask_;
}

void TCustomFlame::DrawHeatText(int x, int y, std::uint8_t heat, const QString& text)
{
    if (text.isEmpty())
        return;
    const QImage& mask = TextMask(text);
    // maskMargin_ is valid only after TextMask has run. With x = 50 and a margin of 20 the mask
    // starts at column 30, its text at 50.
    const int left = x - maskMargin_;
    for (int my = 0; my < mask.height(); ++my) {
        const int row = y + my;
        if (row < 0 || row >= height_)
            continue;
        const std::uint8_t* bits = mask.constScanLine(my);
        std::uint8_t* cells = Row(row);
        const int first = std::max(0, -left);
        const int last = std::min(mask.width(), width_ - left);
        for (int mx = first; mx < last; ++mx)
            if (bits[mx] != 0)
                cells[left + mx] = heat;
    }
}

void TCustomFlame::Blur()
{
    const int w = width_;
    const int h = height_;
    // Heat left in the two bottom rows was already copied upwards by the last step; without
    // clearing, it would be carried up again. Heat written there between steps is lost too, which
    // is why Feed runs after the blur.
    for (int r : {0, 1, h - 2, h - 1})
        std::fill_n(Row(r), w, 0);
    for (int r = 1; r <= h - 2; ++r) {
        Row(r)[0] = 0;
        Row(r)[w - 1] = 0;
    }
    // Row 2 is blurred twice: against the cleared row 0 and itself, then itself and row 3.
    BlurRow(Row(2), Row(0), Row(2), w);
    BlurRow(Row(2), Row(2), Row(3), w);
    // Downwards, so each row mixes the blurred row above with the row below still unblurred.
    for (int r = 3; r <= h - 2; ++r)
        BlurRow(Row(r), Row(r - 1), Row(r + 1), w);
}

void TCustomFlame::CoolAndRise()
{
    // The cooling pattern climbs one row per step and the heat two, so rising heat meets a
    // different map row each time.
    coolingOffset_ = (coolingOffset_ + 1) % CoolingMapHeight;
    const TCoolingMap& map = CoolingMap();
    // From the top down: row r - 2 has been moved on before it is overwritten.
    for (int r = 2; r < height_; ++r) {
        const std::uint8_t* source = Row(r);
        std::uint8_t* target = Row(r - 2);
        const std::uint8_t* cooling =
            map.data() +
            static_cast<std::size_t>((r + coolingOffset_) % CoolingMapHeight) * CoolingMapWidth;
        for (int start = 0; start < width_; start += CoolingMapWidth) {
            const int end = std::min(width_, start + CoolingMapWidth);
            for (int c = start; c < end; ++c) {
                const int cooled = source[c] - (cooling[c - start] >> cooling_);
                target[c] = static_cast<std::uint8_t>(cooled > 0 ? cooled : 0);
            }
        }
    }
}

void TCustomFlame::ShiftColumns(int dx)
{
    if (dx == 0)
        return;
    // Beyond the width there is nothing left to move; the clamp keeps the copies inside the row
    // and the whole row turns cold.
    const int shift = std::clamp(dx, -width_, width_);
    for (int r = 0; r < height_; ++r) {
        std::uint8_t* row = Row(r);
        if (shift > 0) {
            // The ranges overlap, so a move to the right copies from the end and a move to the
            // left from the start.
            std::copy_backward(row, row + width_ - shift, row + width_);
            std::fill_n(row, shift, 0);
        } else {
            std::copy(row - shift, row + width_, row);
            std::fill_n(row + width_ + shift, -shift, 0);
        }
    }
}

void TCustomFlame::Step()
{
    Blur();
    Feed();
    CoolAndRise();
}

void TCustomFlame::BlendOnto(int dx, int dy, QImage& picture) const
{
    if (picture.isNull())
        return;
    if (!IsBlendable(picture.format()))
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const std::array<QRgb, 256>& palette = FirePalette();
    const int firstRow = std::max(0, -dy);
    const int lastRow = std::min(height_, picture.height() - dy);
    const int firstColumn = std::max(0, -dx);
    const int lastColumn = std::min(width_, picture.width() - dx);
    for (int r = firstRow; r < lastRow; ++r) {
        const std::uint8_t* cells = Row(r);
        QRgb* pixels = reinterpret_cast<QRgb*>(picture.scanLine(r + dy));
        for (int c = firstColumn; c < lastColumn; ++c) {
            const unsigned g = cells[c];
            // Not just a shortcut: the >> 8 divides by 256 while the weights add up to 255, so
            // blending with heat 0 would darken 255 to 254.
            if (g == 0)
                continue;
            const QRgb fire = palette[g];
            QRgb& pixel = pixels[c + dx];
            const QRgb under = pixel;
            const unsigned keep = 255 - g;
            // Heat 100 over white: red is (150 × 100 + 255 × 155) >> 8 = 212. The picture's alpha
            // stays.
            pixel = qRgba(static_cast<int>((qRed(fire) * g + qRed(under) * keep) >> 8),
                          static_cast<int>((qGreen(fire) * g + qGreen(under) * keep) >> 8),
                          static_cast<int>((qBlue(fire) * g + qBlue(under) * keep) >> 8),
                          qAlpha(under));
        }
    }
}

void TFlame::Feed()
{
    if (!AutoSeed())
        return;
    TRandom& random = RandomGenerator();
    // CoolAndRise lifts this row to FlameHeight() - 3 within the same step, ahead of the next Blur
    // that clears it.
    std::uint8_t* bottom = Row(FlameHeight() - 1);
    for (int c = 0; c < FlameWidth(); ++c)
        bottom[c] = static_cast<std::uint8_t>(random.Next(256));
}
