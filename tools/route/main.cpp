// drive_route: the content generator's window on the game's car. Reads one request
// a line on stdin, {"script": [[frames, "L"|"R"|"-"], ...], "keys": false}, drives
// a fresh car through it (RouteDriver) and answers with one line,
// {"path": [[x, z, forwardX, forwardZ, angle], ...]} (one entry per frame), or
// {"error": "..."}. With "targets": [[x, z, frame], ...] and "window": W it answers
// {"miss": D} instead: how far the car passes from the target it misses most, each
// looked for within W frames of its own frame. Runs until stdin ends, so one
// process serves a whole run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/route/RouteDriver.h"

namespace {

bool ParseScript(const nlohmann::json& request, std::vector<Hold>& script, std::string& error) {
    if (!request.is_object() || !request.contains("script") || !request["script"].is_array()) {
        error = "a request needs a \"script\" list";
        return false;
    }
    long long total = 0;
    for (const auto& part : request["script"]) {
        if (!part.is_array() || part.size() != 2 || !part[0].is_number_integer() || !part[1].is_string()) {
            error = "each script entry is [frames, \"L\" | \"R\" | \"-\"]";
            return false;
        }
        const long long frames = part[0].get<long long>();
        const std::string key = part[1].get<std::string>();
        if (frames < 0 || (key != "L" && key != "R" && key != "-")) {
            error = "bad script entry " + part.dump();
            return false;
        }
        total += frames;
        if (total > 100000) {
            error = "a script of more than 100000 frames";
            return false;
        }
        script.push_back({static_cast<int>(frames), key[0]});
    }
    return true;
}

// Four decimals: far finer than a coin, and the generator's files stay stable.
double Round(float v) { return static_cast<double>(static_cast<long long>(v * 10000.0f + (v < 0 ? -0.5f : 0.5f))) / 10000.0; }

// The largest distance from a target to the car's nearest position near its frame.
double WorstMiss(const std::vector<RouteSample>& path, const nlohmann::json& targets, int window) {
    double worst = 0;
    const int n = static_cast<int>(path.size());
    for (const auto& t : targets) {
        const double x = t.at(0).get<double>(), z = t.at(1).get<double>();
        const int frame = t.at(2).get<int>();
        double best = 1e18;
        for (int i = std::max(0, frame - window); i < std::min(n, frame + window); ++i) {
            const double dx = path[i].x - x, dz = path[i].z - z;
            best = std::min(best, dx * dx + dz * dz);
        }
        worst = std::max(worst, std::sqrt(best));
    }
    return worst;
}

bool ValidTargets(const nlohmann::json& request, std::string& error) {
    const auto& t = request["targets"];
    bool ok = t.is_array() && request.value("window", 0) > 0;
    for (const auto& e : t)
        ok = ok && e.is_array() && e.size() == 3 && e[0].is_number() && e[1].is_number() && e[2].is_number_integer();
    if (!ok) error = "\"targets\" is a list of [x, z, frame] and \"window\" a positive number of frames";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : "content";
    if (argc > 2 || content == "--help") {
        std::cerr << "usage: drive_route [CONTENT_FOLDER]   (requests on stdin, one JSON object a line)\n";
        return 2;
    }
    RouteDriver driver(content);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        nlohmann::json reply;
        const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
        std::vector<Hold> script;
        std::string error;
        if (request.is_discarded()) {
            error = "not JSON";
        } else if (ParseScript(request, script, error) && (!request.contains("targets") || ValidTargets(request, error))) {
            const bool keys = request.value("keys", false);
            const auto path = driver.Drive(script, keys ? Steering::Keys : Steering::Buttons, error);
            if (error.empty() && request.contains("targets")) {
                reply["miss"] = WorstMiss(path, request["targets"], request["window"].get<int>());
            } else if (error.empty()) {
                nlohmann::json rows = nlohmann::json::array();
                for (const RouteSample& s : path)
                    rows.push_back({Round(s.x), Round(s.z), Round(s.fx), Round(s.fz), Round(s.angle)});
                reply["path"] = std::move(rows);
            }
        }
        if (!error.empty()) reply = {{"error", error}};
        std::cout << reply.dump() << "\n" << std::flush;
    }
    return 0;
}
