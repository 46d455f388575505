// The program's version as the build knows it: the project version, and the git
// commit when built from a checkout ("0.9.0 (commit 1a2b3c4d5e)"). Printed by
// --version and written at the head of every run's log.
#pragma once
#include <string>

std::string VersionText();
