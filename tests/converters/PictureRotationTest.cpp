/*
 * Checks quarter turns of pixel rows in two ways. One test compares small results written out by
 * hand, which fixes the direction of each turn; the other turns a larger picture right and then
 * left and expects the original back. Both use pictures that are not square, so mixing up width
 * and height shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tool/converters/PictureRotation.h"

namespace pixmodo {
namespace {

TEST(PictureRotation, QuarterTurnsOfANonSquarePicture) {
    // 3 x 2:  1 2 3
    //         4 5 6
    const std::vector<std::uint32_t> pixels = {1, 2, 3, 4, 5, 6};
    // The width is given twice, then the height; the rows lie in the vector without gaps.
    const PixelRows source{pixels.data(), 3, 3, 2};
    struct Case {
        Rotation rotation;
        int width, height;
        std::vector<std::uint32_t> expected;
    };
    // For Right90 pixel (x, y) lands in column height - 1 - y of row x, so 4 comes first. For
    // Left90 it lands in column y of row width - 1 - x, so 3 does.
    const std::vector<Case> cases = {
        {Rotation::None, 3, 2, {1, 2, 3, 4, 5, 6}},
        // Clockwise: the top-left pixel ends at the top-right corner.
        {Rotation::Right90, 2, 3, {4, 1, 5, 2, 6, 3}},
        // Counter-clockwise: it ends at the bottom-left corner.
        {Rotation::Left90, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const Case& c : cases) {
        const RotatedPixels out = RotatePixels(source, c.rotation);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        EXPECT_EQ(out.pixels, c.expected) << "rotation " << static_cast<int>(c.rotation);
    }
}

TEST(PictureRotation, RightThenLeftGivesThePictureBack) {
    std::vector<std::uint32_t> pixels(7 * 4);
    // Multiples of 37 make all 28 values different, so a single misplaced pixel is noticed.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 37);
    const RotatedPixels right = RotatePixels({pixels.data(), 7, 7, 4}, Rotation::Right90);
    // The turned picture is 4 wide and 7 high, so its own size is passed on, not the original's.
    // The source points into `right`, which must stay alive during the call.
    const RotatedPixels back = RotatePixels(
        {right.pixels.data(), right.width, right.width, right.height}, Rotation::Left90);
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.pixels, pixels);
}

}  // namespace
}  // namespace pixmodo
