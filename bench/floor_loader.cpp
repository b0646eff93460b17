// The floor of loading a candidate list, as a whole process: read the file and split it at
// line ends into one arena of entries with their offsets, nothing more (no encoding check, no
// blank lines, no digest). bench/load_vs_floor.sh runs it beside quorvane-draw.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_loader LIST\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string arena;
    arena.reserve(bytes.size());
    std::vector<std::uint32_t> offsets;
    offsets.reserve(bytes.size() / 8);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* lineEnd = lf != nullptr ? lf : end;
        const char* textEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        offsets.push_back(static_cast<std::uint32_t>(arena.size()));
        arena.append(p, std::size_t(textEnd - p));
        p = lineEnd + 1;
    }
    offsets.push_back(static_cast<std::uint32_t>(arena.size()));
    std::printf("%zu\n", offsets.size() - 1);
    return 0;
}
