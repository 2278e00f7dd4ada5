/*
 * Turns a typed command line into bytes and wraps them in a frame. Both parsers share the walk in
 * Parse and differ in how they treat characters inside and outside quotes: digits gather in a run
 * that is converted in pairs, quoted text goes in as character codes, and a slash ends the
 * command. CommandPayload then appends a checksum, and CommandFrame adds the framing that
 * FramingFromOptions picks. A failed parse carries its status and no bytes, so the status has to
 * be checked before the bytes are used.
 */
#include "terminal/CommandText.h"

namespace portscope {

namespace {

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The shared walk over a line; Unit is char (8-bit) or char16_t.
template <class Line, class QuotedAppend, class RunChar>
ParsedCommand Parse(const Line& line, QuotedAppend appendQuoted, RunChar runChar) {
    // The line A0 01/note gives the bytes A0 01: the blank converts the first pair, the slash the
    // second, and the rest is not read.
    ParsedCommand result;
    std::u16string run;
    bool tooLong = false;
    // Bytes beyond the limit are dropped and remembered in tooLong. The walk goes on, so an odd
    // count found later in the line is reported ahead of TooLong.
    auto append = [&](std::uint8_t b) {
        if (result.Bytes.size() < kMaxCommandBytes)
            result.Bytes.push_back(b);
        else
            tooLong = true;
    };
    // Converts the pending run; false when it holds an odd count.
    auto flush = [&]() {
        if (run.size() % 2 != 0) return false;
        for (std::size_t i = 0; i + 1 < run.size(); i += 2)
            append(HexDigitsToByte(run[i], run[i + 1]));
        run.clear();
        return true;
    };
    auto fail = [&](ParseStatus status) {
        result.Status = status;
        result.Bytes.clear();
        return result;
    };

    const std::size_t n = line.size();
    std::size_t i = 0;
    bool ended_by_slash = false;
    while (i < n) {
        // Widening through the unsigned type keeps an 8-bit character such as 0xB0 at 0xB0, where
        // a signed char would become 0xFFFFFFB0.
        const auto unit = static_cast<std::uint32_t>(
            static_cast<std::make_unsigned_t<typename Line::value_type>>(line[i]));
        if (unit == 0x20) {
            if (!flush()) return fail(ParseStatus::OddBeforeBlank);
            ++i;
        } else if (unit == '/') {
            if (!flush()) return fail(ParseStatus::OddBeforeSlash);
            ended_by_slash = true;
            break;
        } else if (unit == '"') {
            run.clear();
            ++i;
            // Blanks and slashes are plain data in here. A quote left open runs to the end of the
            // line.
            while (i < n && line[i] != '"') {
                appendQuoted(line[i], result.Bytes, append);
                ++i;
            }
            if (i < n) ++i;  // the closing quote
        } else {
            // Control characters are skipped without ending the run, so digits on both sides of a
            // TAB still form a pair.
            if (unit >= 0x20) {
                const int c = runChar(unit);
                if (c >= 0) run.push_back(static_cast<char16_t>(c));
            }
            ++i;
        }
    }
    if (!ended_by_slash && !flush()) return fail(ParseStatus::OddAtEnd);
    if (tooLong) return fail(ParseStatus::TooLong);
    return result;
}

}  // namespace

// A low character that is no hex digit makes the whole byte 0, while a bad high one counts as a
// zero digit: "5G" gives 00 and "G5" gives 05.
std::uint8_t HexDigitsToByte(char16_t high, char16_t low) {
    const int lo = HexValue(low);
    if (lo < 0) return 0;
    const int hi = HexValue(high);
    return static_cast<std::uint8_t>(((hi < 0 ? 0 : hi) << 4) | lo);
}

// Works bit by bit from the high end with polynomial 0x1021 and start value 0. The ASCII text
// 123456789 gives 0x31C3, and empty input gives 0.
std::uint16_t Crc16Xmodem(const std::uint8_t* bytes, std::size_t count) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

UnicodeString ParseErrorMessage(ParseStatus status) {
    switch (status) {
        case ParseStatus::OddBeforeBlank:
            return u"Error1 command!";
        case ParseStatus::OddBeforeSlash:
            return u"Error2 command!";
        case ParseStatus::OddAtEnd:
            return u"Error3 command!";
        case ParseStatus::TooLong:
            return u"Command too long: more than 4096 bytes!";
        case ParseStatus::Ok:
            break;
    }
    return u"";
}

ParsedCommand ParseCommandTextAnsi(const AnsiString& line) {
    auto quoted = [](char c, const std::vector<std::uint8_t>&, auto& append) {
        append(static_cast<std::uint8_t>(c));
    };
    // Bytes 0x80 to 0xFF outside quotes are skipped like control characters.
    auto runChar = [](std::uint32_t unit) { return unit >= 0x80 ? -1 : static_cast<int>(unit); };
    return Parse(line, quoted, runChar);
}

ParsedCommand ParseCommandTextWide(const UnicodeString& line, bool unicodeD0D7) {
    auto quoted = [unicodeD0D7](char16_t c, const std::vector<std::uint8_t>& bytes, auto& append) {
        // Looks at the first byte parsed so far, so the command code must stand before the quoted
        // text. With unicodeD0D7 set, D0 "A" gives D0 00 41; without it, D0 41. A character above
        // 0xFF takes two bytes either way, high byte first.
        const bool wideCommand =
            unicodeD0D7 && !bytes.empty() && bytes[0] >= 0xD0 && bytes[0] <= 0xD7;
        if (wideCommand || c > 0xFF) {
            append(static_cast<std::uint8_t>(c >> 8));
            append(static_cast<std::uint8_t>(c & 0xFF));
        } else {
            append(static_cast<std::uint8_t>(c & 0xFF));
        }
    };
    auto runChar = [](std::uint32_t unit) { return static_cast<int>(unit & 0xFF); };
    return Parse(line, quoted, runChar);
}

std::vector<std::uint8_t> CommandPayload(const std::vector<std::uint8_t>& commandBytes) {
    std::vector<std::uint8_t> payload = commandBytes;
    const std::uint16_t crc = Crc16Xmodem(commandBytes.data(), commandBytes.size());
    // High byte first, so running Crc16Xmodem over the whole payload gives 0.
    payload.push_back(static_cast<std::uint8_t>(crc >> 8));
    payload.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return payload;
}

std::vector<std::uint8_t> CommandFrame(const std::vector<std::uint8_t>& payload, FramingMode mode) {
    std::vector<std::uint8_t> frame;
    switch (mode) {
        case FramingMode::RawFraming:
            frame = payload;
            break;
        case FramingMode::StartIndexFraming:
            // The 5 extra bytes are the one in front and the four behind the payload.
            frame.reserve(payload.size() + 5);
            frame.push_back(0xAA);
            frame.insert(frame.end(), payload.begin(), payload.end());
            frame.insert(frame.end(), {0xE4, 0x1B, 0x11, 0xEE});
            break;
        case FramingMode::CanLengthFraming:
            frame.reserve(payload.size() + 2);
            // The length goes low byte first and does not count its own two bytes: a payload of
            // 258 bytes starts with 02 01.
            frame.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
            frame.push_back(static_cast<std::uint8_t>((payload.size() >> 8) & 0xFF));
            frame.insert(frame.end(), payload.begin(), payload.end());
            break;
    }
    return frame;
}

FramingMode FramingFromOptions(bool canLength, bool startIndex) {
    // CAN length wins when both options are set.
    if (canLength) return FramingMode::CanLengthFraming;
    if (startIndex) return FramingMode::StartIndexFraming;
    return FramingMode::RawFraming;
}

}  // namespace portscope
