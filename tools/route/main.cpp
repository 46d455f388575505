// drive_route: the content generator's window on the game's car. Reads one request
// a line on stdin, {"script": [[frames, "L"|"R"|"-"], ...], "keys": false}, drives
// a fresh car through it (RouteDriver) and answers with one line,
// {"path": [[x, z, forwardX, forwardZ, angle], ...]} (one entry per frame), or
// {"error": "..."}. With "targets": [[x, z, frame], ...] and "window": W it answers
// {"miss": D} instead: how far the car passes from the target it misses most, each
// looked for within W frames of its own frame. {"levelNames": true} gets the game's
// named levels in play order. Runs until stdin ends, so one process serves a whole run.
#include <iostream>
#include <string>

#include "tools/route/RouteRequest.h"

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : "content";
    if (argc > 2 || content == "--help") {
        std::cerr << "usage: drive_route [CONTENT_FOLDER]   (requests on stdin, one JSON object a line)\n";
        return 2;
    }
    RouteDriver driver(content);
    std::string line;
    while (std::getline(std::cin, line))
        if (!line.empty()) std::cout << AnswerRouteRequest(driver, line) << "\n" << std::flush;
    return 0;
}
