/*
 * Turns raw Wiimote reports into dots, and dots into lanes. DecodeDots fills the slots that Check
 * compares with the positions it last accepted; a dot that moved and lies in the band gets its
 * lane from LaneOfSize. The last three functions convert between size bounds and panel widths and
 * keep no state.
 */
#include "devices/UWiimoteDetection.h"

using namespace Wiimote;

bool DecodeDots(const QByteArray& report, TDots& dots)
{
    // Data bytes are numbered from 0 after the report id.
    constexpr int firstByte = 1 + FirstDotByte;
    if (report.size() < firstByte + 3 * DotSlotCount)
        return false;
    for (int slot = 0; slot < DotSlotCount; ++slot) {
        const int offset = firstByte + 3 * slot;
        const int x = static_cast<std::uint8_t>(report[offset]);
        const int y = static_cast<std::uint8_t>(report[offset + 1]);
        const int f = static_cast<std::uint8_t>(report[offset + 2]);
        // The third byte packs two high bits of y, two of x, then the size: 0x95 adds 512 to y and
        // 256 to x, and gives size 5.
        dots[slot] = TDot{x + 256 * ((f >> 4) & 3), y + 256 * (f >> 6), f & 15};
    }
    return true;
}

int LaneOfSize(int taille, const TBornes& bornes)
{
    int lane = 0;
    // Lower bounds are exclusive: with 0, 3, 6, 9, 15, size 3 is lane 0 and size 4 lane 1. Size 0
    // fits no interval and stays in lane 0.
    for (int k = 0; k < 4; ++k) {
        if (bornes[k] < taille && taille <= bornes[k + 1])
            lane = k;
    }
    return lane;
}

bool InDetectionBand(int y, int limitY)
{
    const int row = y / PreviewScale;
    return limitY < row && row < PreviewRows - limitY;
}

void TWiimoteDetector::Reset()
{
    lastSeen_ = {};
}

std::vector<int> TWiimoteDetector::Check(const TDots& dots, const TBornes& bornes, int limitY)
{
    std::vector<int> lanes;
    for (std::size_t slot = 0; slot < lastSeen_.size(); ++slot) {
        const TDot& dot = dots[slot];
        TDot& seen = lastSeen_[slot];
        // A skipped dot leaves the stored position alone: after (100, 200), (100, 210) is ignored,
        // and (101, 210) is still compared with (100, 200).
        if (dot.X == seen.X || dot.Y == seen.Y)
            continue;
        // Stored before the band test, so moves outside the band count as seen too.
        seen.X = dot.X;
        seen.Y = dot.Y;
        if (InDetectionBand(dot.Y, limitY))
            lanes.push_back(LaneOfSize(dot.Taille, bornes));
    }
    return lanes;
}

int SnapToSizeStep(int width)
{
    return (width + SizeStepPixels / 2) / SizeStepPixels * SizeStepPixels;
}

std::array<int, 3> BornesFromPanelWidths(int width1, int width2, int width3)
{
    // Division drops any partial step, so the widths must be snapped first.
    const int borne1 = width1 / SizeStepPixels;
    const int borne2 = borne1 + width2 / SizeStepPixels;
    const int borne3 = borne2 + width3 / SizeStepPixels;
    return {borne1, borne2, borne3};
}

std::array<int, 3> PanelWidthsFromBornes(const TBornes& bornes)
{
    return {bornes[1] * SizeStepPixels, (bornes[2] - bornes[1]) * SizeStepPixels,
            (bornes[3] - bornes[2]) * SizeStepPixels};
}
