/*
 * Checks how the [INFO] section of a project file becomes the settings block at 0x400 to 0x422 of
 * the image. The value parsers are tested one line at a time, then ReadModuleInfo is run on a
 * whole list of lines. It looks for each key below the line of the key before it and writes a
 * value as soon as it is found. So the order of the lines matters, and a failed read leaves the
 * earlier values in the image.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tool/flashimage/ModuleInfo.h"

namespace pixmodo {
namespace {

struct Messages {
    std::vector<std::string> shown;
    MessageSink Sink() {
        // The sink points back to this object, which must outlive each use of it.
        return [this](const platform::AnsiString& text) { shown.push_back(text); };
    }
};

using Parser = std::int32_t (*)(std::string_view, const MessageSink&);

struct ValueCase {
    const char* line;
    Parser parse;
    std::int32_t value;
    bool error;  // "Error: " and the line shown
};

// The value follows the last ":" or "=", so "5:6" gives 6, and a "/" ends it. Decimals skip other
// characters, as in "1,024". A version needs exactly two digits, "1.2" giving 0x12; with one or
// three the result is 1. Names are matched by case, with spaces ignored ("I 2 C" is 2), and
// unknown ones give 0. A line without separator gives 0 and a message, though "PCLKRISING True" is
// still understood.
TEST(ModuleInfoValues, KeyLinesGiveTheirValues) {
    const ValueCase cases[] = {
        {"PCVersion: 1.2", ParseBcdByte, 0x12, false},
        {"PCVersion: 3", ParseBcdByte, 1, false},
        {"PCVersion = V10 /x", ParseBcdByte, 0x10, false},
        {"PCVersion: 123", ParseBcdByte, 1, false},
        {"PCVersion 12", ParseBcdByte, 0, true},
        {"Baudrate = 115200", ParseDecimal, 115200, false},
        {"XSIZE: 800 px", ParseDecimal, 800, false},
        {"XSIZE: 1,024", ParseDecimal, 1024, false},
        {"XSIZE: 12 /34", ParseDecimal, 12, false},
        {"XSIZE=5:6", ParseDecimal, 6, false},
        {"PCLKRISING: False", ParsePclkRising, 0, false},
        {"PCLKRISING True", ParsePclkRising, 1, false},
        {"PCLKRISING: 2 /edge 5", ParsePclkRising, 2, false},
        {"PCLKRISING: 3 /True", ParsePclkRising, 3, false},
        {"PCLKRISING 7", ParsePclkRising, 0, true},
        {"COMPort: SPI /fast", ParseComPort, 1, false},
        {"COMPort: spi", ParseComPort, 0, false},
        {"COMPort: UART2", ParseComPort, 0, false},
        {"COMPort: I 2 C", ParseComPort, 2, false},
        {"MCUType: STC", ParseMcuType, 2, false},
        {"QorType: QorE", ParseControllerModel, 4, false},
        {"QorIF: 8080-16", ParseControllerIf, 1, false},
        {"QorIF: I2C", ParseControllerIf, 3, false},
        {"RGBSequence: BGR", ParseRgbSequence, 5, false},
        {"FlashType = NAND", ParseFlashType, 1, false},
        {"FlashType NAND", ParseFlashType, 0, true},
    };
    for (const auto& c : cases) {
        Messages messages;
        EXPECT_EQ(c.parse(c.line, messages.Sink()), c.value) << c.line;
        if (c.error) {
            ASSERT_EQ(messages.shown.size(), 1u) << c.line;
            EXPECT_EQ(messages.shown[0], std::string("Error: ") + c.line);
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.line;
        }
    }
}

TEST(ModuleInfoValues, DecimalWithoutDigitOrTooLargeRaisesConversionError) {
    // 2147483648 is one more than a signed 32-bit value can hold.
    for (const char* line : {"XSIZE: px", "XSIZE:", "XSIZE: 2147483648"})
        EXPECT_THROW(ParseDecimal(line, {}), platform::EConvertError) << line;
}

// Later tests change lines by index, such as 6 for MCUBit, 10 for XSIZE and 25 for FlashSize, so a
// line added here shifts them all.
std::vector<platform::AnsiString> ProjectLines(const std::string& colorDepth = "16",
                                               const std::string& xsize = "XSIZE: 70000") {
    return {" ",
            "[INFO]",
            "PCVersion: 1.2",
            "COMPort: SPI /fast",
            "Baudrate = 115200",
            "PCBVersion: V2.1",
            "MCUBit: 32",
            "MCUType: STM",
            "QorType: QorC",
            "QorIF: 8080-16",
            xsize,
            "YSIZE: 480",
            "VBPD: 23",
            "VFPD: 22",
            "VSPW: 1",
            "HBPD: 46",
            "HFPD: 210",
            "HSPW: 1",
            "PCLKRISING: True",
            "HSYNCPolarity: 0",
            "VSYNCPolarity: 1",
            "DEPolarity: 258",
            "RGBSequence: GRB",
            "ColorDepth: " + colorDepth,
            "FlashType: NAND",
            "FlashSize: 65537 /MB",
            " ",
            "[USERCMD]"};
}

TEST(ModuleInfoRead, FillsTheSettingsBlockBigEndian) {
    std::vector<std::uint8_t> image(0x500, 0xFF);
    Messages messages;
    ASSERT_EQ(ReadModuleInfo(ProjectLines(), image, messages.Sink()), 0);
    // Values too wide for their field keep their low bytes: 70000 (0x11170) is stored as 0x11
    // 0x70, 258 as 0x02 and 65537 as 0x00 0x01. The baud rate has three bytes, 0x01C200 for
    // 115200.
    const std::vector<std::uint8_t> expected = {
        0x12, 0x01, 0x01, 0xC2, 0x00, 0x21, 0x02, 0x01, 0x02, 0x01, 0x11, 0x70,
        0x01, 0xE0, 0x00, 0x17, 0x00, 0x16, 0x00, 0x01, 0x00, 0x2E, 0x00, 0xD2,
        0x00, 0x01, 0x01, 0x00, 0x01, 0x02, 0x02, 0x01, 0x01, 0x00, 0x01};
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x400, image.begin() + 0x423), expected);
    // The bytes on both sides of the block must stay untouched.
    EXPECT_EQ(image[0x3FF], 0xFF);
    EXPECT_EQ(image[0x423], 0xFF);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ModuleInfoRead, ColorDepthCodes) {
    const std::pair<const char*, std::uint8_t> cases[] = {
        {"8", 0}, {"16", 1}, {"18", 1}, {"24", 2}, {"32", 1}};
    for (const auto& [depth, code] : cases) {
        std::vector<std::uint8_t> image(0x500, 0xFF);
        ASSERT_EQ(ReadModuleInfo(ProjectLines(depth), image, {}), 0);
        EXPECT_EQ(image[0x41F], code) << depth;
    }
}

TEST(ModuleInfoRead, LineWithoutSeparatorCountsAsFoundWithValueZero) {
    auto lines = ProjectLines();
    lines[6] = "MCUBit 32";
    lines[23] = "ColorDepth 24";
    std::vector<std::uint8_t> image(0x500, 0xFF);
    Messages messages;
    ASSERT_EQ(ReadModuleInfo(lines, image, messages.Sink()), 0);
    EXPECT_EQ(image[0x406], 0);
    // The value 0 is neither 8 nor 24, so the depth ends up with code 1 rather than 0.
    EXPECT_EQ(image[0x41F], 1);
    EXPECT_EQ(messages.shown,
              (std::vector<std::string>{"Error: MCUBit 32", "Error: ColorDepth 24"}));
}

TEST(ModuleInfoRead, ShortListMissingSectionAndKeys) {
    std::vector<std::uint8_t> image(0x500, 0xFF);
    auto lines = ProjectLines();

    std::vector<platform::AnsiString> ten(lines.begin(), lines.begin() + 10);
    // A list that is too short gives -1, while a missing section or key gives a positive result.
    EXPECT_EQ(ReadModuleInfo(ten, image, {}), -1);

    auto noSection = lines;
    // The section line must match exactly; one extra space hides it.
    noSection[1] = "[INFO ]";
    EXPECT_GT(ReadModuleInfo(noSection, image, {}), 0);

    // YSIZE before XSIZE: YSIZE is searched after XSIZE's line and not found.
    auto swapped = lines;
    std::swap(swapped[10], swapped[11]);
    EXPECT_GT(ReadModuleInfo(swapped, image, {}), 0);

    // A key missing from the settings is still found in a later command line.
    auto later = lines;
    later.erase(later.begin() + 25);
    // The key is found inside the line, even behind "//" and after [USERCMD].
    later.push_back("//FlashSize: 2");
    // Clears what the failed reads above have already written.
    std::fill(image.begin(), image.end(), 0xFF);
    EXPECT_EQ(ReadModuleInfo(later, image, {}), 0);
    EXPECT_EQ(image[0x421], 0x00);
    EXPECT_EQ(image[0x422], 0x02);
}

TEST(ModuleInfoRead, KeysBeforeAMissingKeyStayWritten) {
    auto lines = ProjectLines();
    // With VBPD gone the read stops there: YSIZE, 480 or 0x01E0, is already in place and the field
    // after it is still blank.
    lines.erase(lines.begin() + 12);  // VBPD
    std::vector<std::uint8_t> image(0x500, 0xFF);
    EXPECT_GT(ReadModuleInfo(lines, image, {}), 0);
    EXPECT_EQ(image[0x40C], 0x01);  // YSIZE
    EXPECT_EQ(image[0x40D], 0xE0);
    EXPECT_EQ(image[0x40E], 0xFF);
}

}  // namespace
}  // namespace pixmodo
