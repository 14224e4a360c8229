#pragma once

#include <vector>

struct InspectCommand {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);
};

// Every command, in the order usage lists them. Each lives in a *Command(s).cpp of its own.
const std::vector<InspectCommand>& InspectCommands();

int InspectScan(int argc, char** argv);
int InspectRegistry(int argc, char** argv);
int InspectPicture(int argc, char** argv);
int InspectZip(int argc, char** argv);
int InspectCookie(int argc, char** argv);
