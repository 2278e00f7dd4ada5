// The set tables that the gatherers fill and the command compiler reads: for
// each Number, ColorNum, KeyNum and Gif bin, the first and last picture
// number of its pictures.
#pragma once

#include <array>
#include <cstdint>

namespace pixmodo {

struct SetEntry {
    std::int32_t First = 0;
    std::int32_t Last = 0;
};

struct SetTables {
    std::int32_t NumberSetCount = 0;
    std::array<SetEntry, 16> NumberSetTable{};
    std::int32_t ColorNumSetCount = 0;
    std::array<SetEntry, 16> ColorNumSetTable{};
    std::int32_t KeyNumSetCount = 0;
    std::array<SetEntry, 16> KeyNumSetTable{};
    std::int32_t GifCount = 0;
    std::array<SetEntry, 32> GifTable{};
};

}  // namespace pixmodo
