/*
 * Holds the command table that main searches by name and prints usage lines from; the
 * function-local static is built on the first call and kept, and its order is the order the usage
 * text lists.
 */
#include "ToolCommands.h"

const std::vector<InspectCommand>& InspectCommands() {
    static const std::vector<InspectCommand> commands = {
        {"scan", "scan [--categories LIST] [--min-size N] [--phase 2|3] [--list] ROOT...",
         InspectScan},
        {"registry", "registry KEY   (HKEY_CURRENT_USER, or HKLM\\...)", InspectRegistry},
        {"picture", "picture FILE   (decodes as the image viewer does)", InspectPicture},
        {"zip", "zip FILE       (name, date, time, compressed, uncompressed, path per entry)",
         InspectZip},
        {"cookie", "cookie FILE    (the cookie report's origin text)", InspectCookie},
    };
    return commands;
}
