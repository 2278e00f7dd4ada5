/*
 * Checks how pixels are keyed by alpha and how nearly black colours are lifted. A table drives the
 * single-pixel function with colour, alpha, threshold and lift mode; two further tests cover the
 * limit on the threshold and the keying of a whole row. Throughout, a keyed-out pixel is expected
 * to be 0, which is why a visible black must come out as something else.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tool/converters/PictureKeying.h"

namespace pixmodo {
namespace {

// Red sits in the lowest byte, so Rgb(8, 4, 8) is 0x080408. Components must not exceed 255, as
// they are not masked and would spill into the next one.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16;
}

TEST(PictureKeying, ThresholdAndBlackLiftOfBothFormats) {
    struct Case {
        std::uint32_t colour;
        int alpha;
        int threshold;
        BlackLift lift;
        std::uint32_t expected;
    };
    const std::uint32_t grey = Rgb(0x40, 0x50, 0x60);
    // R5G6B5 drops 3, 2 and 3 low bits, so (7, 3, 7) is the largest colour that becomes black
    // there; the expected lift adds (8, 4, 8). The other mode adds 2 to each component, for (1, 1,
    // 0) but no longer for (2, 0, 0).
    const std::vector<Case> cases = {
        {grey, 150, 150, BlackLift::R5G6B5, 0},     // not above the threshold
        {grey, 151, 150, BlackLift::R5G6B5, grey},  // just above
        {grey, 255, 255, BlackLift::R5G6B5, 0},     // 255 keys everything
        {grey, 0, 0, BlackLift::Other, 0},          // 0 keys only alpha 0
        {grey, 1, 0, BlackLift::Other, grey},
        {0x000000, 255, 150, BlackLift::R5G6B5, 0x080408},
        {0x000000, 255, 150, BlackLift::Other, 0x020202},
        {Rgb(5, 0, 0), 255, 150, BlackLift::R5G6B5, Rgb(13, 4, 8)},
        {Rgb(7, 3, 7), 255, 150, BlackLift::R5G6B5, Rgb(15, 7, 15)},
        // Survives the R5G6B5 reduction already: no lift.
        {Rgb(8, 0, 0), 255, 150, BlackLift::R5G6B5, Rgb(8, 0, 0)},
        {Rgb(0, 4, 0), 255, 150, BlackLift::R5G6B5, Rgb(0, 4, 0)},
        {Rgb(1, 1, 0), 255, 150, BlackLift::Other, Rgb(3, 3, 2)},
        {Rgb(2, 0, 0), 255, 150, BlackLift::Other, Rgb(2, 0, 0)},
        {Rgb(5, 0, 0), 255, 150, BlackLift::Other, Rgb(5, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyedPixel(c.colour, c.alpha, c.threshold, c.lift), c.expected)
            << std::hex << "colour " << c.colour << std::dec << " alpha " << c.alpha
            << " threshold " << c.threshold << " lift " << static_cast<int>(c.lift);
    }
}

// 256 is the first value that has to be cut back; 255 and below pass unchanged.
TEST(PictureKeying, ThresholdFromTheEditStopsAt255) {
    EXPECT_EQ(KeyingThreshold(150), 150);
    EXPECT_EQ(KeyingThreshold(255), 255);
    EXPECT_EQ(KeyingThreshold(256), 255);
    EXPECT_EQ(KeyingThreshold(100000), 255);
    EXPECT_EQ(KeyingThreshold(0), 0);
}

TEST(PictureKeying, RowTakesAlphaFromTheTopByte) {
    // The top bytes 0x96 and 0x97 are alpha 150 and 151, either side of the threshold of 150. The
    // third pixel is opaque black and must be lifted.
    const std::vector<std::uint32_t> row = {0x96000000 | Rgb(9, 9, 9), 0x97000000 | Rgb(9, 9, 9),
                                            0xFF000000};
    // The filler differs from all three expected values, so an output pixel left unwritten fails
    // the comparison.
    std::vector<std::uint32_t> out(3, 0xDEADBEEF);
    KeyPixelRow(row.data(), 3, 150, BlackLift::R5G6B5, out.data());
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, Rgb(9, 9, 9), 0x080408}));
}

}  // namespace
}  // namespace pixmodo
