// The floor of loading a candidate list: read the file and split it at line ends into one
// arena of entries with their offsets, nothing more (no encoding check, no blank lines, no
// digest). The floor programs of bench/ hold the real ones against it.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

struct FloorList {
    std::string arena;
    std::vector<std::uint32_t> offsets;

    std::size_t count() const { return offsets.empty() ? 0 : offsets.size() - 1; }
};

inline FloorList loadFloorList(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FloorList list;
    list.arena.reserve(bytes.size());
    list.offsets.reserve(bytes.size() / 8);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* lineEnd = lf != nullptr ? lf : end;
        const char* textEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        list.offsets.push_back(static_cast<std::uint32_t>(list.arena.size()));
        list.arena.append(p, std::size_t(textEnd - p));
        p = lineEnd + 1;
    }
    list.offsets.push_back(static_cast<std::uint32_t>(list.arena.size()));
    return list;
}
