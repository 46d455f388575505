/*
 * Builds the version text from generated macros; the log's head line embeds that same text.
 */
#include "app/Version.h"

#include "driftline_version.h"  // generated in the build tree

std::string VersionText() {
    std::string text = DRIFTLINE_VERSION;
    // Tests the first character, so an empty commit adds no brackets; the macro must be defined
    // even then.
    if (*DRIFTLINE_COMMIT) text += std::string(" (commit ") + DRIFTLINE_COMMIT + ")";
    return text;
}

std::string RunHeadLine(const std::string& platform, const std::string& renderer, const std::string& audio) {
    return "driftline " + VersionText() + ", platform " + platform + ", GL renderer " + renderer + ", audio " + audio;
}
