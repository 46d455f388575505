/*
 * Answers one line of JSON with another. The request is parsed and its fields are checked before
 * the car is driven, because the later steps read script, targets and window without testing them
 * again. A single error string runs through checking and driving: whichever step fails fills it,
 * and a non-empty string replaces the whole reply at the end.
 */
#include "tools/route/RouteRequest.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/core/GameData.h"

namespace {

bool ParseScript(const nlohmann::json& request, std::vector<Hold>& script, std::string& error) {
    // The order matters: on a const json, operator[] needs the key to exist, so contains() has to
    // come first.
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
        // Zero frames is accepted and adds no samples to the path.
        if (frames < 0 || (key != "L" && key != "R" && key != "-")) {
            error = "bad script entry " + part.dump();
            return false;
        }
        total += frames;
        // The limit is on the sum: entries of 60000 and 50000 frames pass singly, but the second
        // is refused because together they make 110000.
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
        // A target whose frames all lie outside the path keeps this value and reports a miss of
        // 1e9, so it cannot pass for a hit.
        double best = 1e18;
        // The range is half open and clipped to the path: frame 100 with window 5 looks at indices
        // 95 to 104.
        for (int i = std::max(0, frame - window); i < std::min(n, frame + window); ++i) {
            const double dx = path[i].x - x, dz = path[i].z - z;
            // Squared distances are enough to find the nearest sample, so the root is taken once
            // per target.
            best = std::min(best, dx * dx + dz * dz);
        }
        worst = std::max(worst, std::sqrt(best));
    }
    return worst;
}

// Call only when "targets" is present, since it is read with operator[] on a const json. Once ok
// is false, the remaining entries are not inspected.
bool ValidTargets(const nlohmann::json& request, std::string& error) {
    const auto& t = request["targets"];
    const auto window = request.find("window");
    bool ok = t.is_array() && window != request.end() && window->is_number_integer() && window->get<int>() > 0;
    for (const auto& e : t)
        ok = ok && e.is_array() && e.size() == 3 && e[0].is_number() && e[1].is_number() && e[2].is_number_integer();
    if (!ok) error = "\"targets\" is a list of [x, z, frame] and \"window\" a positive number of frames";
    return ok;
}

}  // namespace

std::string AnswerRouteRequest(RouteDriver& driver, const std::string& line) {
    nlohmann::json reply;
    // With exceptions turned off, bad JSON comes back as a discarded value, which is not an object
    // and so falls through to the "not JSON" branch.
    const nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
    std::vector<Hold> script;
    std::string error;
    // Tested before the script, so a request with this key is answered without driving the car.
    if (request.is_object() && request.contains("levelNames")) {
        // The named levels in play order, as the game holds them.
        reply["levelNames"] = GameData::DefaultLevelNames();
        return reply.dump();
    }
    if (request.is_discarded()) {
        error = "not JSON";
    } else if (request.is_object() && request.contains("keys") && !request["keys"].is_boolean()) {
        error = "\"keys\" is true or false";
    } else if (ParseScript(request, script, error) && (!request.contains("targets") || ValidTargets(request, error))) {
        const auto keysField = request.find("keys");
        const bool keys = keysField != request.end() && keysField->is_boolean() && keysField->get<bool>();
        const auto path = driver.Drive(script, keys ? Steering::Keys : Steering::Buttons, error);
        // Checking left error empty, so text in it here comes from Drive.
        if (error.empty() && request.contains("targets")) {
            reply["miss"] = WorstMiss(path, request["targets"], request["window"].get<int>());
        } else if (error.empty()) {
            // Made an array explicitly so that a script with no frames answers [] and not null.
            nlohmann::json rows = nlohmann::json::array();
            for (const RouteSample& s : path)
                rows.push_back({Round(s.x), Round(s.z), Round(s.fx), Round(s.fz), Round(s.angle)});
            reply["path"] = std::move(rows);
        }
    }
    if (!error.empty()) reply = {{"error", error}};
    return reply.dump();
}
