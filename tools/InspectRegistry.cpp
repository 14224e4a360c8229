#include "InspectCommands.h"

#include <cstdio>

// Filled in with the registry store.
int InspectRegistry(int, char**) {
    std::fprintf(stderr, "vistrel-inspect registry: not available\n");
    return 2;
}
