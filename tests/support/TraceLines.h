// Reading a run's trace file (one JSON object a line) back in the whole-game tests.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dltest {

inline std::vector<nlohmann::json> ReadTraceLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The game states the run went through, in order.
inline std::vector<std::string> StatesIn(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> states;
    for (const nlohmann::json& l : trace)
        if (l["event"] == "state") states.push_back(l["to"]);
    return states;
}

}  // namespace dltest
