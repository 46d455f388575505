// One request line of drive_route answered: parses {"script": ..., "keys": ...,
// "targets": ..., "window": ...}, drives the car with the RouteDriver and returns the
// reply line (a path, a miss distance or an error); {"levelNames": true} is answered
// with the game's named levels in play order. Bad requests get an error reply,
// never an exception, so one bad line does not end a generator run.
#pragma once
#include <string>

#include "tools/route/RouteDriver.h"

std::string AnswerRouteRequest(RouteDriver& driver, const std::string& line);
