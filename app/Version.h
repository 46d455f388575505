// The program's version as the build knows it: the project version, and the git
// commit when built from a checkout ("0.9.0 (commit 1a2b3c4d5e)"). Printed by
// --version and written at the head of every run's log.
#pragma once
#include <string>

std::string VersionText();

// The first line of a run's log: the version and what the run draws and sounds with.
std::string RunHeadLine(const std::string& platform, const std::string& renderer, const std::string& audio);
