// The floor of loading a candidate list as a whole process. bench/load_vs_floor.sh runs it
// beside quorvane-draw.
#include "floor_list.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor_loader LIST\n");
        return 2;
    }
    std::printf("%zu\n", loadFloorList(argv[1]).count());
    return 0;
}
