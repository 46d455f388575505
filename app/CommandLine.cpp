/*
 * Turns the argument list into Options in two passes over one table. CLI11 first places the
 * arguments and leaves each value as text; then the apply function of each given row checks its
 * text and stores the result. The first problem found ends the parse with exit code 2 and a
 * message. DescribeOptions walks the same table for the documentation, and since --help and
 * --version are not rows, both functions add those two themselves.
 */
#include "app/CommandLine.h"

#include "app/Version.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

// ---- values as a user means them -------------------------------------------------
// Decimal only ("010" is ten), the whole text, no silent clamping: a value out of
// range is refused with the range it must lie in.

template <class Int>
std::optional<Int> WholeNumber(const std::string& text, Int min, Int max) {
    Int value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes no leading plus, so it is skipped by hand; a lone "+" then leaves nothing
    // to read and is refused.
    if (begin != end && *begin == '+') ++begin;
    auto [p, ec] = std::from_chars(begin, end, value, 10);
    // Each test catches another input: ec an empty text or a number too big for Int, p != end
    // trailing characters as in "12x", and the last two a readable number outside the range, such
    // as 16385 for --width.
    if (ec != std::errc() || p != end || begin == end || value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> FiniteNumber(const std::string& text, double min, double max) {
    if (text.empty()) return std::nullopt;
    // strtod sets errno on failure but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Refuses "1.5s" (end stops at the s), "1e999" (ERANGE) and "inf" or "nan". The NaN test has
    // to come before the range test, because both comparisons below are false for NaN and would
    // let it through.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
    // the step through unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// ---- the table ------------------------------------------------------------------

enum class Group { Play, Runs, Testing };

const char* GroupName(Group g) {
    switch (g) {
        case Group::Play: return "Playing";
        case Group::Runs: return "Runs without a player";
        case Group::Testing: return "Testing (local ad network, analytics, platform, seed, traces)";
    }
    return "";
}

// One option of the command line. `value` names what it takes ("N", "FILE";
// empty for a flag); `apply` stores it and returns false when the text is not what
// `accepts` describes ("--frames takes ..."). Help, man page and README are made
// from this one list, in its order.
struct OptionRow {
    const char* name;
    // Also decides how the row is registered: an empty text makes it a flag, anything else an
    // option that takes a value.
    const char* value;
    const char* accepts;
    const char* help;
    Group group;
    // Must leave no doubt about the result: false turns into the error message built from
    // `accepts`, so the two have to describe the same values.
    std::function<bool(const std::string& text, Options& o)> apply;
    bool valueOptional = false;  // given alone, it applies the empty text
};

// Options keeps frame counts as long long, but the rows stop at int's largest value, the
// 2147483647 that their texts name.
constexpr int kMaxFrames = std::numeric_limits<int>::max();

// Leaves `out` alone on a refused text, so an unset option stays distinguishable from one set to
// off.
bool OnOff(const std::string& t, std::optional<bool>& out) {
    if (t != "on" && t != "off") return false;
    out = t == "on";
    return true;
}

// Row order matters twice: the documentation lists the rows in it, and ParseCommandLine applies
// them in it, whatever order the user typed. So when two given options have bad values, the one
// higher up here is reported.
std::vector<OptionRow> Table() {
    using O = Options;
    using S = const std::string;
    return {
        {"--width", "W", "a whole number of points from 160 to 16384",
         "window width in points, 160 to 16384 (the kept width unless given)", Group::Play,
         [](S& t, O& o) {
             auto v = WholeNumber<int>(t, 160, 16384);
             // The comma expression stores the value and yields true; with an empty v the && stops
             // before it and o is untouched. The rows below use the same form.
             return v && (o.width = *v, true);
         }},
        {"--height", "H", "a whole number of points from 120 to 16384", "window height in points, 120 to 16384",
         Group::Play,
         [](S& t, O& o) {
             auto v = WholeNumber<int>(t, 120, 16384);
             return v && (o.height = *v, true);
         }},
        {"--fullscreen", "", "", "desktop full screen", Group::Play,
         [](S&, O& o) { return o.fullscreen = true, true; }},
        {"--windowed", "", "", "in a window", Group::Play, [](S&, O& o) { return o.fullscreen = false, true; }},
        {"--vsync", "on|off", "on or off", "wait for the display's refresh", Group::Play,
         [](S& t, O& o) { return OnOff(t, o.vsync); }},
        {"--free-drive", "", "", "drive freely on the endless ground once loaded (no coins, no stages)", Group::Play,
         [](S&, O& o) { return o.freeDrive = true, true; }},
        {"--level", "N", "a whole number from 1 to 1000000",
         "start at level N (stored as the current level; above 80: endless)", Group::Play,
         [](S& t, O& o) {
             auto v = WholeNumber<int>(t, 1, 1000000);
             return v && (o.startLevel = *v, true);
         }},
        {"--data-dir", "DIR", "a folder",
         "folder of the save file and the logs (default: the save in $XDG_DATA_HOME/driftline, the logs in "
         "$XDG_STATE_HOME/driftline)",
         Group::Play, [](S& t, O& o) { return !t.empty() && (o.dataDir = t, true); }},
        {"--content", "DIR", "a folder",
         "the game's content folder (default $DRIFTLINE_CONTENT, else ../share/driftline beside the program)",
         Group::Play, [](S& t, O& o) { return !t.empty() && (o.contentDir = t, true); }},
        {"--verbose", "", "", "every log line on stderr (by default warnings and errors; the log file has all)",
         Group::Play, [](S&, O& o) { return o.verbose = true, true; }},

        {"--headless", "", "", "no window and no sound, as fast as the machine allows", Group::Runs,
         [](S&, O& o) { return o.headless = true, true; }},
        {"--frames", "N", "a whole number of frames from 1 to 2147483647",
         "stop after N frames (headless without it or a quit in the script: 600)", Group::Runs,
         [](S& t, O& o) {
             auto v = WholeNumber<long long>(t, 1, kMaxFrames);
             return v && (o.frames = *v, true);
         }},
        {"--dt", "S", "a number of seconds from 0.0001 to 1", "fixed frame time in seconds (default 1/60)",
         Group::Runs,
         [](S& t, O& o) {
             auto v = FiniteNumber(t, 0.0001, 1.0);
             if (!v) return false;
             o.dt = static_cast<float>(*v);
             // Lets a frame loop tell a requested 1/60 from the default: the browser's windowed
             // loop follows the page's clock unless this is set.
             o.dtGiven = true;
             return true;
         }},
        {"--input", "FILE", "an existing input script", "play the input script FILE (one event a line: FRAME VERB ARGS)",
         Group::Runs,
         [](S& t, O& o) {
             std::error_code ec;
             // The overload with an error code does not throw, so a missing or unreachable file
             // simply gives false and ends in the usual message.
             return std::filesystem::is_regular_file(t, ec) && (o.inputScript = t, true);
         }},
        {"--screenshot", "FILE", "a file name for the PNG", "render the frames (--frames, default 60), write a PNG, exit",
         Group::Runs, [](S& t, O& o) { return !t.empty() && (o.screenshot = t, true); }},
        {"--bench-frames", "N", "a whole number of frames from 1 to 2147483647",
         "render N frames of the game (after the start-up screen) and print the median and p95 frame time "
         "and the CPU time a frame",
         Group::Runs,
         [](S& t, O& o) {
             auto v = WholeNumber<long long>(t, 1, kMaxFrames);
             return v && (o.benchFrames = *v, true);
         }},
        {"--autopilot", "[human]", "nothing or 'human'",
         "the autopilot plays level after level, steering from what it sees; 'human': as a simulated person (late "
         "by 0.2 s, each hold off by a random 60 ms; the seed picks the person)",
         Group::Runs,
         [](S& t, O& o) {
             // Empty text is the option given alone, which valueOptional below makes possible; it
             // selects the plain autopilot.
             if (!t.empty() && t != "human") return false;
             o.autopilot = true;
             o.autopilotHuman = t == "human";
             return true;
         },
         true},
        {"--autopilot-levels", "N", "a whole number of levels from 1 to 100000",
         "the autopilot plays and the run ends once it has won N levels", Group::Runs,
         [](S& t, O& o) {
             auto v = WholeNumber<int>(t, 1, 100000);
             // Switches the autopilot on by itself, and does not touch autopilotHuman, so it can
             // be combined with "--autopilot human".
             return v && (o.autopilotLevels = *v, o.autopilot = true, true);
         }},

        {"--trace", "FILE", "a file name", "write the run's JSON-lines trace to FILE", Group::Testing,
         [](S& t, O& o) { return !t.empty() && (o.traceFile = t, true); }},
        {"--platform", "desktop|android|ios", "desktop, android or ios",
         "the platform the game believes it runs on (default desktop)", Group::Testing,
         [](S& t, O& o) { return dl::Platform::ParseKind(Lower(t), o.platform); }},
        {"--seed", "N", "a whole number from 0 to 18446744073709551615", "seed of the random source", Group::Testing,
         [](S& t, O& o) {
             // The whole 64-bit range is allowed. One more than the maximum is an error from
             // from_chars rather than a wrap to 0, and "-1" is refused because an unsigned read
             // takes no minus sign.
             auto v = WholeNumber<std::uint64_t>(t, 0, std::numeric_limits<std::uint64_t>::max());
             return v && (o.seed = *v, true);
         }},
        {"--ads-available", "on|off", "on or off", "whether rewarded videos become available (default on)",
         Group::Testing,
         [](S& t, O& o) {
             // adsAvailable is a plain bool, so the answer passes through a local optional, which
             // is only read once OnOff has accepted the text.
             std::optional<bool> on;
             return OnOff(t, on) && (o.adsAvailable = *on, true);
         }},
        {"--ads-order", "rewarded-first|closed-first", "rewarded-first or closed-first",
         "order of a video's rewarded and closed events (default rewarded-first)", Group::Testing,
         [](S& t, O& o) {
             if (t != "rewarded-first" && t != "closed-first") return false;
             o.adsRewardBeforeClose = t == "rewarded-first";
             return true;
         }},
        {"--ads-fail", "", "", "showing a rewarded video fails", Group::Testing,
         [](S&, O& o) { return o.adsFailShow = true, true; }},
        {"--ads-delay", "S", "a number of seconds from 0 to 600",
         "seconds until a rewarded video is available (default 2)", Group::Testing,
         [](S& t, O& o) {
             auto v = FiniteNumber(t, 0.0, 600.0);
             return v && (o.adsDelay = static_cast<float>(*v), true);
         }},
        {"--analytics-status", "N", "a whole number (0: available)", "status the analytics check reports (default 0)",
         Group::Testing,
         [](S& t, O& o) {
             auto v = WholeNumber<int>(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
             return v && (o.analyticsStatus = *v, true);
         }},
    };
}

// Shared by DescribeOptions and the CLI11 set-up, so the documentation and --help word these two
// alike.
constexpr const char* kHelpHelp = "print this help and exit";
constexpr const char* kVersionHelp = "print the version and exit";

constexpr const char* kHelpPointer = "Run 'driftline --help' to see every option.\n";

std::string ErrorMessage(const std::string& line) { return "driftline: " + line + "\n" + kHelpPointer; }

}  // namespace

std::vector<OptionDoc> DescribeOptions() {
    std::vector<OptionDoc> docs;
    for (const OptionRow& row : Table()) {
        docs.push_back({row.name, row.value, row.help, GroupName(row.group)});
        // Places both flags after --verbose, the last row of the Playing group, where
        // ParseCommandLine registers them too. A new last row in that group has to move this test
        // with it, and renaming --verbose without changing it here would drop both flags from the
        // documentation.
        if (std::string(row.name) == "--verbose") {
            docs.push_back({"-h, --help", "", kHelpHelp, GroupName(Group::Play)});
            docs.push_back({"--version", "", kVersionHelp, GroupName(Group::Play)});
        }
    }
    return docs;
}

// Expects the arguments without the program's name, which would otherwise be reported as not being
// an option.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    CLI::App app{"Driftline: an arcade drift game.\n"
                 "  driftline [options]                     play in a window\n"
                 "  driftline --headless [options]          run without window or sound\n"
                 "  driftline save ...                      inspect or edit a save file (driftline save --help)\n"
                 "The save file is kept in $XDG_DATA_HOME/driftline, the settings in $XDG_CONFIG_HOME/driftline,\n"
                 "the logs in $XDG_STATE_HOME/driftline (man driftline has the rest).\n",
                 "driftline"};
    app.get_formatter()->column_width(30);

    // Values are kept as text and read after CLI11 has placed them, so that each
    // error names its option and what it takes, in one line.
    const std::vector<OptionRow> table = Table();
    // CLI11 keeps a reference to texts[i] and writes to it during parse, so the vector gets its
    // full size here and must not grow afterwards. The same index i links a row, its text and its
    // entry in `given`.
    std::vector<std::string> texts(table.size());
    std::vector<CLI::Option*> given(table.size());
    // Registers group by group, so that help and version can follow the last Playing row before
    // the next group starts.
    for (Group group : {Group::Play, Group::Runs, Group::Testing}) {
        for (size_t i = 0; i < table.size(); ++i) {
            const OptionRow& row = table[i];
            if (row.group != group) continue;
            given[i] = *row.value ? app.add_option(row.name, texts[i], row.help)->type_name(row.value)
                                   : app.add_flag(row.name, row.help);
            given[i]->group(GroupName(group));
            // Allows zero or one value; without this, "--autopilot" alone would be an argument
            // mismatch.
            if (row.valueOptional) given[i]->expected(0, 1);
        }
        if (group == Group::Play) {
            app.set_help_flag("-h,--help", kHelpHelp)->group(GroupName(Group::Play));
            app.set_version_flag("--version", "driftline " + VersionText(), kVersionHelp)->group(GroupName(Group::Play));
        }
    }

    // The specific types must be caught before ParseError, the base of them all. Help and version
    // also arrive as exceptions, but end with exit code 0.
    try {
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));  // CLI11 reads the vector from its end
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, 0, std::string(e.what()) + "\n"};
    } catch (const CLI::ExtrasError&) {
        std::string extras;
        // Joins everything CLI11 could not place. Values are checked only later, so "--width 5
        // --foo" complains about --foo and not about the width.
        for (const std::string& a : app.remaining()) extras += (extras.empty() ? "" : " ") + a;
        return {std::nullopt, 2, ErrorMessage("not an option of driftline: " + extras)};
    } catch (const CLI::ArgumentMismatch& e) {
        return {std::nullopt, 2, ErrorMessage(e.what())};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, ErrorMessage(e.what())};
    }

    auto isGiven = [&](const char* name) {
        // A linear search by name; a name that is not in the table counts as not given.
        for (size_t i = 0; i < table.size(); ++i)
            if (std::string(table[i].name) == name) return static_cast<bool>(*given[i]);
        return false;
    };
    // Has to come before the rows are applied: both write o.fullscreen, and --windowed, the later
    // row, would win unnoticed.
    if (isGiven("--fullscreen") && isGiven("--windowed"))
        return {std::nullopt, 2, ErrorMessage("--fullscreen and --windowed exclude each other")};
    for (size_t i = 0; i < table.size(); ++i) {
        // Skipping absent options keeps the defaults of Options. Without this, every flag row
        // would switch itself on and --width would refuse its empty text.
        if (!*given[i]) continue;
        const OptionRow& row = table[i];
        // "--width 100" gives "driftline: --width takes a whole number of points from 160 to
        // 16384, not '100'", then the pointer to --help.
        if (!row.apply(texts[i], o))
            return {std::nullopt, 2,
                    ErrorMessage(std::string(row.name) + " takes " + row.accepts + ", not '" + texts[i] + "'")};
    }
    // Waits until all rows are applied, so that --frames counts wherever it was typed:
    // "--screenshot a.png --frames 5" keeps 5, and only the unset -1 becomes 60.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 60;
    return {o, 0, {}};
}
