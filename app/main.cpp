// driftline: plays the game in a window, runs it headless, or edits save files.
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FatalMessage.h"
#include "app/GameSession.h"
#include "engine/platform/Host.h"
#include "game/save/SaveCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "save") return RunSaveCommand(args, std::cout, std::cerr);

    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        // Where there is no terminal (a page), a bad address is told on the page itself.
        if (parsed.exitCode != 0 && !dl::host::HasTerminal()) ShowFatalMessage(parsed.message);
        return parsed.exitCode;
    }
    return RunGame(*parsed.options);
}
