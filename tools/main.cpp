// vistrel-inspect: a headless command over the core modules, for benchmarks and checks.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "ToolCommands.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Without a command, every usage line of the table is printed and the exit code is 2, as for
    // an unknown command.
    if (argc < 2) {
        std::fprintf(stderr, "usage: vistrel-inspect COMMAND ...\ncommands:\n");
        for (const InspectCommand& c : InspectCommands())
            std::fprintf(stderr, "  %s\n", c.usage);
        return 2;
    }
    for (const InspectCommand& c : InspectCommands())
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "vistrel-inspect: unknown command '%s'\n", argv[1]);
    return 2;
}
