/*
 * Compiles the user command lines that follow the section line into binary records and a 128-entry
 * index inside a caller-supplied image. Lines are first grouped by code, then encoded in rising
 * code order, so the records of one code lie next to each other and one index entry can describe
 * them. An encoder is mostly a width table handed to ReadArguments, which walks the text and fills
 * a size-limited RecordBuilder; the keyword forms then rebuild the record with a set's first and
 * last numbers in place of its set number. Errors are thrown, and what was already written to the
 * image by then stays there.
 */
#include "tool/flashimage/CommandCompiler.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "tool/flashimage/CommandLines.h"
#include "tool/flashimage/CommandOrderCheck.h"

namespace pixmodo {

namespace {

// Counts the whole list, including the lines up to and including the section line.
constexpr std::size_t kMinCompiledLines = 11;
constexpr std::size_t kIndexEntryBytes = 4;
constexpr std::uint8_t kFirstCode = 0x80;

// Bytes of the argument at place j.
using WidthRule = int (*)(std::size_t j);
using TokenRule = bool (*)(char c);

enum class Prefix { None, LengthByte };

// Hex letters count wherever they stand after the colon, so a word in the argument text can leak
// into a number: "AB 5" collects the token "AB5", because the blank is skipped without ending the
// argument.
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x' ||
           c == 'X';
}

// Under this rule the "x" is skipped like other text, so "0x10" collects "010".
bool IsDecimalChar(char c) { return c >= '0' && c <= '9'; }

// The view is copied into a string first because a string_view need not end in a zero byte, which
// c_str() guarantees.
platform::UnicodeString Message(const char* text, std::string_view line) {
    return platform::U(text) + platform::U(std::string(line).c_str());
}

// A record being built; refuses to grow past its area, so a long line can
// never write beyond it.
class RecordBuilder {
  public:
    // Keeps only a view of the line, for the error text, so the caller's line must outlive the
    // builder.
    RecordBuilder(std::string_view line, std::size_t capacity) : line_(line), capacity_(capacity) {}

    // Writes the low `width` bytes of the value, highest first; higher bits are dropped. The value
    // 0x12345 with width 2 gives 23 45, with width 3 it gives 01 23 45. The size test comes before
    // the first byte is pushed, so a refused value leaves the record as it was.
    void Put(std::uint32_t value, int width) {
        if (bytes_.size() + static_cast<std::size_t>(width) > capacity_)
            throw ECommandRegionError(Message("Command record too long: ", line_));
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    // Copies the half-open range from..to, so equal bounds add nothing. Going through Put keeps
    // the size limit in force for copied bytes too.
    void PutBytes(const CommandRecord& record, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) Put(record[i], 1);
    }

    // Hands out a reference so that the caller can patch the length byte and then move the bytes
    // out; the builder is not used again after that.
    CommandRecord& Bytes() { return bytes_; }

  private:
    std::string_view line_;
    std::size_t capacity_;
    CommandRecord bytes_;
};

// Reads the arguments after the first ":" (or from the start of a line
// without ":"): token characters join the current number, "," ends an
// argument, "/" ends the list, anything else is skipped.
CommandRecord ReadArguments(std::string_view line, Prefix prefix, WidthRule width,
                            TokenRule isTokenChar = IsNumberChar) {
    RecordBuilder record(line, kMaxRecordBytes);
    // Reserves the place of the length byte, which is known only after the last argument. It takes
    // up one byte of the area but does not shift the argument places seen by the width rule.
    if (prefix == Prefix::LengthByte) record.Put(0, 1);

    const std::size_t colon = line.find(':');
    const std::size_t start = colon == std::string_view::npos ? 0 : colon + 1;
    std::string token;
    std::size_t place = 0;
    auto storeArgument = [&] {
        // The width depends on the place, not on the size of the number. With widths 2, 2, 1 the
        // text ":5,7,9/" gives 00 05 00 07 09.
        record.Put(static_cast<std::uint32_t>(ParseNumber(token)), width(place));
        ++place;
        token.clear();
    };

    bool endedBySlash = false;
    for (std::size_t i = start; i < line.size() && !endedBySlash; ++i) {
        const char c = line[i];
        if (isTokenChar(c)) {
            token.push_back(c);
        } else if (c == ',') {
            // A comma stores an argument even when no token was collected, so ParseNumber also
            // sees the empty text of ",,". Dropping such an argument would shift the places, and
            // with them the widths, of the ones after it.
            storeArgument();
        } else if (c == '/') {
            storeArgument();
            endedBySlash = true;
        }
    }
    // Stores the last number of a line without "/". After a closing comma the token is empty and
    // no further argument is added, so "1,2," and "1,2" compile alike.
    if (!endedBySlash && !token.empty()) storeArgument();

    CommandRecord& bytes = record.Bytes();
    if (prefix == Prefix::LengthByte) {
        // The length byte counts itself, modulo 256; the record is that long.
        const auto length = static_cast<std::uint8_t>(bytes.size());
        bytes[0] = length;
        bytes.resize(length);
    }
    // `bytes` refers to a member of the local builder, so a plain return would copy the vector;
    // the move hands its storage to the caller.
    return std::move(bytes);
}

// Searches from the second character on, so a keyword at the very start of the line does not
// count. It is a plain substring test: "CPT" also satisfies a search for "PT".
bool HasKeyword(std::string_view line, std::string_view keyword) {
    return line.size() > 1 && line.find(keyword, 1) != std::string_view::npos;
}

// Entry s of a set table when s is a valid set number (below the count).
template <std::size_t N>
const SetEntry* FindSet(std::uint8_t s, std::int32_t count, const std::array<SetEntry, N>& table) {
    // Both limits are needed: the count says how many entries are in use, and the table size stops
    // a count larger than the table from allowing a read past its end. A count of zero or less
    // makes every set number invalid.
    if (static_cast<std::int32_t>(s) >= count || s >= table.size()) return nullptr;
    return &table[s];
}

// Adds four bytes, so replacing a one-byte set number makes a record three bytes longer.
void PutSet(RecordBuilder& record, const SetEntry& set) {
    record.Put(static_cast<std::uint32_t>(set.First), 2);
    record.Put(static_cast<std::uint32_t>(set.Last), 2);
}

// The "PT" and "CPT" forms: a valid set number in the first byte becomes the
// set's first and last picture numbers.
template <std::size_t N>
CommandRecord EncodeSetKeywordForm(std::string_view line, std::int32_t count,
                                   const std::array<SetEntry, N>& table) {
    // The set number is the first argument and one byte wide, which is why it can be read back as
    // plain[0]. Take set 2 with First 5 and Last 9: the arguments 2,3,4 give 02 00 03 00 04, then
    // 00 05 00 09 00 03 00 04 after the rebuild.
    CommandRecord plain =
        ReadArguments(line, Prefix::None, [](std::size_t j) { return j == 1 || j == 2 ? 2 : 1; });
    if (plain.empty()) return plain;
    const SetEntry* set = FindSet(plain[0], count, table);
    // An unknown set number is no error here: the record goes out with the number still in its
    // first byte.
    if (set == nullptr) return plain;
    // This limit is smaller than that of ReadArguments. As the rebuild adds three bytes, a plain
    // record of 253 bytes still fits and one of 254 raises the error.
    RecordBuilder rebuilt(line, kMaxSetKeywordRecordBytes);
    PutSet(rebuilt, *set);
    rebuilt.PutBytes(plain, 1, plain.size());
    return std::move(rebuilt.Bytes());
}

platform::AnsiString HexBytesText(const CommandRecord& record) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    platform::AnsiString text;
    for (std::uint8_t byte : record) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
        text.push_back(' ');
    }
    return text;
}

// An empty sink is accepted, and calling an empty std::function would throw, so the test here
// spares the callers their own.
void Trace(const TraceSink& trace, const platform::AnsiString& line) {
    if (trace) trace(line);
}

bool InRange(std::size_t j, std::size_t first, std::size_t last) { return j >= first && j <= last; }

}  // namespace

// Arguments repeat in groups of four with widths 2, 1, 2, 2, seven bytes a group; with the length
// byte a single group makes 8 bytes.
CommandRecord EncodeCmd80(std::string_view line) {
    return ReadArguments(line, Prefix::LengthByte,
                         [](std::size_t j) { return j % 4 != 1 ? 2 : 1; });
}

CommandRecord EncodeCmd81(std::string_view line) {
    return ReadArguments(line, Prefix::LengthByte,
                         [](std::size_t j) { return j == 0 || j == 3 ? 1 : 2; });
}

CommandRecord EncodeCmd82(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j == 3 ? 1 : 2; });
}

CommandRecord EncodeCmd83(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j == 0 ? 1 : 2; });
}

// The "GIF" form needs the decimal rule because "F" is itself a hex digit and would otherwise join
// a number when the keyword stands after the colon.
CommandRecord EncodeCmd88(std::string_view line, const SetTables& sets) {
    if (!HasKeyword(line, "GIF"))
        return ReadArguments(line, Prefix::None,
                             [](std::size_t j) { return InRange(j, 2, 5) ? 2 : 1; });
    // With "GIF" only decimal digits make numbers, and the last byte written
    // is the set number.
    CommandRecord plain = ReadArguments(
        line, Prefix::None, [](std::size_t j) { return j == 2 || j == 3 ? 2 : 1; }, IsDecimalChar);
    if (plain.empty()) return plain;
    const SetEntry* set = FindSet(plain.back(), sets.GifCount, sets.GifTable);
    if (set == nullptr) return plain;
    RecordBuilder rebuilt(line, kMaxRecordBytes);
    // Unlike the "PT" forms, the set number is the last byte here, so what precedes it is copied
    // first and the set's two numbers close the record.
    rebuilt.PutBytes(plain, 0, plain.size() - 1);
    PutSet(rebuilt, *set);
    return std::move(rebuilt.Bytes());
}

// Without the keyword the first four arguments take two bytes each and the later ones one byte.
CommandRecord EncodeCmd90(std::string_view line, const SetTables& sets) {
    if (HasKeyword(line, "PT"))
        return EncodeSetKeywordForm(line, sets.NumberSetCount, sets.NumberSetTable);
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j <= 3 ? 2 : 1; });
}

CommandRecord EncodeCmd91(std::string_view line, const SetTables& sets) {
    if (HasKeyword(line, "CPT"))
        return EncodeSetKeywordForm(line, sets.ColorNumSetCount, sets.ColorNumSetTable);
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j <= 3 ? 2 : 1; });
}

// Twelve arguments make 4 + 6 + 3 + 6 = 19 bytes: four single bytes, three of two bytes, three
// single bytes and two of three bytes.
CommandRecord EncodeCmd94(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (InRange(j, 4, 6)) return 2;
        return j == 10 || j == 11 ? 3 : 1;
    });
}

CommandRecord EncodeCmd96(std::string_view line) {
    return ReadArguments(line, Prefix::None,
                         [](std::size_t j) { return InRange(j, 4, 6) ? 2 : 1; });
}

CommandRecord EncodeCmd98(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j <= 1 ? 2 : 1; });
}

CommandRecord EncodeCmd9A(std::string_view line) {
    return ReadArguments(line, Prefix::LengthByte, [](std::size_t) { return 1; });
}

CommandRecord EncodeCmd9B(std::string_view line) {
    return ReadArguments(line, Prefix::LengthByte,
                         [](std::size_t j) { return j == 0 || j == 2 || j == 3 ? 2 : 1; });
}

CommandRecord EncodeCmd9C(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t) { return 1; });
}

CommandRecord EncodeCmdA2(std::string_view line) {
    return ReadArguments(line, Prefix::LengthByte, [](std::size_t j) { return j <= 3 ? 2 : 1; });
}

// Of the forms that look up a set, this one alone yields an empty record when the keyword or a
// valid set is missing, which CompileCommands then drops. It finds the keyword itself, by the same
// rule as HasKeyword, because the trace needs its position, counted from 1, with 0 for none.
CommandRecord EncodeCmdA4(std::string_view line, const SetTables& sets, const TraceSink& trace) {
    Trace(trace, platform::AnsiString(line));
    const std::size_t keyword = line.size() > 1 ? line.find("KPT", 1) : std::string_view::npos;
    const bool hasKeyword = keyword != std::string_view::npos;
    Trace(trace, "KPT:" + std::to_string(hasKeyword ? keyword + 1 : 0));

    CommandRecord result;
    if (hasKeyword) {
        Trace(trace, "A4 Start:" + std::to_string(line.size()));
        // The first six arguments are single bytes, so byte 4 is also argument 4. From argument 10
        // on they run in groups of five with widths 1, 2, 2, 2, 2, nine bytes a group.
        const CommandRecord plain = ReadArguments(line, Prefix::None, [](std::size_t j) {
            if (j == 6 || j == 7) return 2;
            return j >= 10 && (j - 10) % 5 != 0 ? 2 : 1;
        });
        // Byte 4 is the set number; without a valid one the line yields nothing.
        const SetEntry* set = plain.size() >= 5
                                  ? FindSet(plain[4], sets.KeyNumSetCount, sets.KeyNumSetTable)
                                  : nullptr;
        if (set != nullptr) {
            RecordBuilder rebuilt(line, kMaxRecordBytes);
            // The length word counts the finished record, itself included: 2 for the word, 4
            // copied bytes, 4 for the set and the plain size less 5 for the rest, which is the
            // plain size plus 5. A plain record of 12 bytes gives 17, stored as 00 11.
            rebuilt.Put(static_cast<std::uint32_t>(plain.size() + 5), 2);
            rebuilt.PutBytes(plain, 0, 4);
            PutSet(rebuilt, *set);
            rebuilt.PutBytes(plain, 5, plain.size());
            result = std::move(rebuilt.Bytes());
        }
    }
    Trace(trace, "A4:" + HexBytesText(result));
    return result;
}

CommandRecord EncodeCmdB0(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j == 0 || j == 1 || j == 8) return 2;
        return j == 4 || j == 9 ? 3 : 1;
    });
}

CommandRecord EncodeCmdB1(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j == 0 || j == 1 || j == 4) return 2;
        return j == 5 || j == 6 ? 3 : 1;
    });
}

// After the first five arguments come three groups of five with widths 2, 3, 3, 1, 1. Twenty
// arguments make 7 + 3 * 10 = 37 bytes; from place 20 on the pattern stops and each argument takes
// one byte.
CommandRecord EncodeCmdB2(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j == 0 || j == 1 || j == 5 || j == 10 || j == 15) return 2;
        return j == 6 || j == 7 || j == 11 || j == 12 || j == 16 || j == 17 ? 3 : 1;
    });
}

CommandRecord EncodeCmdB4(std::string_view line) {
    return ReadArguments(line, Prefix::LengthByte, [](std::size_t j) { return j <= 1 ? 1 : 2; });
}

// Does not use ReadArguments, since a comma must not end the number: "1,2" reads as "12" and gives
// one byte, the low 8 bits of the value. A line with neither a token character nor "/" gives an
// empty record.
CommandRecord EncodeCmdB8(std::string_view line) {
    // One number from every token character after the ":", commas skipped.
    const std::size_t colon = line.find(':');
    std::string token;
    for (std::size_t i = colon == std::string_view::npos ? 0 : colon + 1; i < line.size(); ++i) {
        if (line[i] == '/') return {static_cast<std::uint8_t>(ParseNumber(token))};
        if (IsNumberChar(line[i])) token.push_back(line[i]);
    }
    if (token.empty()) return {};
    return {static_cast<std::uint8_t>(ParseNumber(token))};
}

// Six arguments make 1 + 6 + 6 = 13 bytes.
CommandRecord EncodeCmdC0(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (InRange(j, 1, 3)) return 2;
        return j == 4 || j == 5 ? 3 : 1;
    });
}

CommandRecord EncodeCmdC4(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j <= 2 ? 2 : 1; });
}

CommandRecord EncodeCmdD8(std::string_view line) {
    return ReadArguments(line, Prefix::None,
                         [](std::size_t j) { return j == 0 || j == 1 || j == 4 ? 2 : 1; });
}

CommandRecord EncodeCmdD9(std::string_view line) {
    return ReadArguments(line, Prefix::LengthByte,
                         [](std::size_t j) { return j == 2 || j == 3 ? 1 : 2; });
}

// Arguments after place 5 go back to two bytes, unlike encoders whose tail is single bytes.
CommandRecord EncodeCmdDC(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j == 4) return 3;
        return j == 5 ? 1 : 2;
    });
}

CommandRecord EncodeCmdDF(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j == 2 ? 3 : 1; });
}

CommandRecord EncodeCmdE0(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j <= 3) return 2;
        return j == 4 ? 3 : 1;
    });
}

CommandRecord EncodeCmdE1(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j <= 2 ? 2 : 3; });
}

CommandRecord EncodeCmdE3(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j <= 2) return 2;
        return j == 3 || j == 4 ? 3 : 1;
    });
}

CommandRecord EncodeCmdE4(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j == 4 ? 3 : 2; });
}

CommandRecord EncodeCmdE6(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j <= 3) return 2;
        return j == 4 || j == 5 ? 3 : 1;
    });
}

CommandRecord EncodeCmdEA(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j <= 5 ? 2 : 3; });
}

CommandRecord EncodeCmdEC(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j <= 5) return 2;
        return j == 6 || j == 7 ? 3 : 1;
    });
}

CommandRecord EncodeCmdF0(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j == 8 ? 3 : 2; });
}

CommandRecord EncodeCmdF2(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j == 10 ? 3 : 2; });
}

// Eight arguments make 10 + 6 + 1 = 17 bytes, and later ones take two bytes each. EncodeCmdF5 has
// the same shape with one more two-byte argument in front.
CommandRecord EncodeCmdF4(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j == 5 || j == 6) return 3;
        return j == 7 ? 1 : 2;
    });
}

CommandRecord EncodeCmdF5(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j == 6 || j == 7) return 3;
        return j == 8 ? 1 : 2;
    });
}

// Places 4 and 5 fall through to one byte, between the two-byte and the three-byte arguments: nine
// arguments make 8 + 2 + 9 = 19 bytes.
CommandRecord EncodeCmdF6(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (j <= 3) return 2;
        return InRange(j, 6, 8) ? 3 : 1;
    });
}

CommandRecord EncodeCmdFB(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) { return j <= 3 ? 2 : 1; });
}

CommandRecord EncodeCmdFC(std::string_view line) {
    return ReadArguments(line, Prefix::None, [](std::size_t j) {
        if (InRange(j, 1, 4)) return 2;
        return j == 5 || j == 6 ? 3 : 1;
    });
}

namespace {

using PlainEncoder = CommandRecord (*)(std::string_view);

// The plain encoder of each code, or nullptr for a code without one (the
// keyword encoders 88h, 90h, 91h and A4h are dispatched separately).
PlainEncoder PlainEncoderOf(std::uint8_t code) {
    switch (code) {
        case 0x80:
        case 0x8A:
            return EncodeCmd80;
        case 0x81:
            return EncodeCmd81;
        case 0x82:
            return EncodeCmd82;
        case 0x83:
            return EncodeCmd83;
        case 0x94:
            return EncodeCmd94;
        case 0x96:
            return EncodeCmd96;
        case 0x98:
            return EncodeCmd98;
        case 0x9A:
            return EncodeCmd9A;
        case 0x9B:
        case 0xA0:
            return EncodeCmd9B;
        case 0x9C:
            return EncodeCmd9C;
        case 0xA2:
            return EncodeCmdA2;
        case 0xB0:
            return EncodeCmdB0;
        case 0xB1:
            return EncodeCmdB1;
        case 0xB2:
            return EncodeCmdB2;
        case 0xB4:
            return EncodeCmdB4;
        case 0xB8:
            return EncodeCmdB8;
        case 0xD8:
            return EncodeCmdD8;
        case 0xD9:
        case 0xDA:
            return EncodeCmdD9;
        case 0xDC:
            return EncodeCmdDC;
        case 0xDF:
            return EncodeCmdDF;
        case 0xE0:
            return EncodeCmdE0;
        case 0xE1:
        case 0xE2:
            return EncodeCmdE1;
        case 0xE3:
            return EncodeCmdE3;
        case 0xE4:
        case 0xE5:
        case 0xE7:
        case 0xE8:
            return EncodeCmdE4;
        case 0xE6:
        case 0xE9:
            return EncodeCmdE6;
        case 0xEA:
        case 0xEB:
        case 0xED:
        case 0xEE:
        case 0xEF:
            return EncodeCmdEA;
        case 0xEC:
            return EncodeCmdEC;
        case 0xF0:
        case 0xF1:
            return EncodeCmdF0;
        case 0xF2:
        case 0xF3:
            return EncodeCmdF2;
        case 0xF4:
            return EncodeCmdF4;
        case 0xF5:
            return EncodeCmdF5;
        case 0xF6:
            return EncodeCmdF6;
        case 0xFB:
            return EncodeCmdFB;
        case 0xFC:
            return EncodeCmdFC;
        default:
            break;
    }
    // Contiguous runs are tested after the switch, which leaves them through its default. Codes
    // C8h to CFh match neither and end as nullptr.
    if (code >= 0xC0 && code <= 0xC3) return EncodeCmdC0;
    if ((code >= 0xC4 && code <= 0xC7) || (code >= 0xD0 && code <= 0xD7)) return EncodeCmdC4;
    return nullptr;
}

// Must name the same codes as the switch in EncodeCommand, or HasCommandEncoder would disagree
// with what is really encoded.
bool IsKeywordCode(std::uint8_t code) {
    return code == 0x88 || code == 0x90 || code == 0x91 || code == 0xA4;
}

// Needs a code of 80h or more and an image that covers the index. Code 90h lands at 0x200 + 4 *
// 0x10 = 0x240, and FFh fills the last entry at 0x3FC.
void PutIndexEntry(std::span<std::uint8_t> image, std::uint8_t code,
                   const std::array<std::uint8_t, kIndexEntryBytes>& entry) {
    std::copy(entry.begin(), entry.end(),
              image.begin() + static_cast<std::ptrdiff_t>(kCommandIndexOffset +
                                                          kIndexEntryBytes * (code - kFirstCode)));
}

}  // namespace

// With 341 pictures the records may run to the image end; with 342 they must stop at 0x7000,
// provided the image is larger than that.
std::size_t CommandRecordsEnd(std::size_t imageSize, std::int32_t pictureCount) {
    if (pictureCount > kPicturesBeforeContinuation && imageSize > kPictureTableContinuation)
        return kPictureTableContinuation;
    return imageSize;
}

bool HasCommandEncoder(std::uint8_t code) {
    return IsKeywordCode(code) || PlainEncoderOf(code) != nullptr;
}

// The limits translate into a least number of arguments: 5 bytes for 80h need three (1 + 2 + 1 + 2
// = 6), 4 bytes for 81h need two, and 9 bytes need five for 9Bh and four for A2h. The default of 1
// drops just empty records.
std::size_t MinimumRecordLength(std::uint8_t code) {
    switch (code) {
        case 0x80:
        case 0x8A:
            return 5;
        case 0x81:
            return 4;
        case 0x9B:
        case 0xA0:
        case 0xA2:
        case 0xA4:
            return 9;
        default:
            return 1;
    }
}

CommandRecord EncodeCommand(std::uint8_t code, std::string_view preparedLine, const SetTables& sets,
                            const TraceSink& trace) {
    switch (code) {
        case 0x88:
            return EncodeCmd88(preparedLine, sets);
        case 0x90:
            return EncodeCmd90(preparedLine, sets);
        case 0x91:
            return EncodeCmd91(preparedLine, sets);
        case 0xA4:
            return EncodeCmdA4(preparedLine, sets, trace);
        default:
            break;
    }
    const PlainEncoder encoder = PlainEncoderOf(code);
    // A code without encoder gives an empty record, which lies below the minimum length and so is
    // never stored.
    return encoder != nullptr ? encoder(preparedLine) : CommandRecord{};
}

void CompileCommands(const std::vector<platform::AnsiString>& lines, const SetTables& sets,
                     std::span<std::uint8_t> image, std::size_t recordsEnd,
                     const TraceSink& trace) {
    // Checked before anything else, since PutIndexEntry writes without a bounds test of its own.
    if (image.size() < kCommandIndexEnd)
        throw std::invalid_argument("CompileCommands: image smaller than the command index");
    if (lines.size() < kMinCompiledLines) return;
    const std::ptrdiff_t section = FindUserCommandSection(lines);
    if (section < 0) return;
    // Keeps the later fit test valid for the copy as well, even when the caller names an end
    // beyond the image.
    recordsEnd = std::min(recordsEnd, image.size());

    // Each line is prepared once and filed under its code, in list order.
    std::array<std::vector<platform::AnsiString>, 128> byCode;
    for (std::size_t i = static_cast<std::size_t>(section) + 1; i < lines.size(); ++i) {
        platform::AnsiString prepared = PrepareCommandLine(lines[i]);
        // The code is taken before the line is moved into its list. The index below relies on
        // CommandCodeOf giving either a negative number or a code from 80h to FFh.
        const int code = CommandCodeOf(prepared);
        if (code >= 0)
            byCode[static_cast<std::size_t>(code - kFirstCode)].push_back(std::move(prepared));
    }

    // Start of the current code's records; it moves on only when a code is finished, while `total`
    // counts the bytes written since.
    std::size_t writeOffset = kCommandRecordsBegin;
    for (std::size_t index = 0; index < byCode.size(); ++index) {
        const auto code = static_cast<std::uint8_t>(kFirstCode + index);
        std::size_t count = 0;
        std::size_t total = 0;
        for (const platform::AnsiString& line : byCode[index]) {
            const CommandRecord record = EncodeCommand(code, line, sets, trace);
            // A record that is too short is passed over silently and counts neither in the index
            // nor in the offset.
            if (record.size() < MinimumRecordLength(code)) continue;
            // Only the first record kept for a code is tested, because the index stores just where
            // the run begins; later records of that code may cross 0x10000 if the region allows
            // it.
            if (count == 0 && writeOffset >= kCommandOffsetLimit)
                throw ECommandRegionError(Message("Command records begin beyond 0x10000: ", line));
            // Tested before the copy, so a record that does not fit is not partly written.
            if (writeOffset + total + record.size() > recordsEnd)
                throw ECommandRegionError(
                    Message("Command records do not fit in the image: ", line));
            std::copy(record.begin(), record.end(),
                      image.begin() + static_cast<std::ptrdiff_t>(writeOffset + total));
            total += record.size();
            ++count;
        }
        if (count == 0) {
            // Codes without a kept record are marked with FF bytes, so every one of the 128
            // entries is rewritten and no old entry survives a completed run.
            PutIndexEntry(image, code, {0xFF, 0xFF, 0xFF, 0xFF});
            continue;
        }
        // The fourth byte has two meanings. For 80h it is the high byte of the record count, so
        // 300 records give 2C 01 in the last two bytes. For other codes it is the low byte of the
        // total length: two records of 5 bytes at 0x1800 give 18 00 02 0A.
        const auto byte3 = static_cast<std::uint8_t>(code == kFirstCode ? count >> 8 : total);
        PutIndexEntry(
            image, code,
            {static_cast<std::uint8_t>(writeOffset >> 8), static_cast<std::uint8_t>(writeOffset),
             static_cast<std::uint8_t>(count), byte3});
        writeOffset += total;
    }
}

}  // namespace pixmodo
