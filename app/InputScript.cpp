/*
 * Turns script text into a list of events in frame order, or into one error naming the first bad
 * line. Load reads the file and passes its text to Parse, which cuts it into lines, drops
 * comments, splits the rest into words and checks each verb's arguments before storing the event.
 * Nothing is returned from a script with a bad line, so a run never starts on half of one.
 */
#include "app/InputScript.h"

#include <charconv>
#include <cmath>

#include "engine/platform/FileRead.h"

namespace {
// The words are views into the caller's text and live only as long as it does. Counting '\r' as a
// blank lets files with Windows line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A word of the script as an error quotes it: in double quotes, every byte that is
// not printable ASCII (terminal escapes, other control bytes, broken text) written as
// \xNN, and a long word cut with its length said, so an error stays one short line.
constexpr std::size_t kQuotedBytes = 40;
// The quote and the backslash are escaped too, so a quoted word cannot seem to end early or hold
// an escape it does not have. An escape byte 0x1b becomes \x1b: the high half gives 1, the low
// half 11, which is 'b'.
std::string Quoted(std::string_view word) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < word.size() && i < kQuotedBytes; ++i) {
        // Unsigned first: where char is signed, a byte above 0x7f would be negative and index
        // outside the hex digits.
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "\"";
    if (word.size() > kQuotedBytes) out += "... (" + std::to_string(word.size()) + " bytes)";
    return out;
}

// The whole word must be the number: "12x" stops early and fails, and so do "+5", since from_chars
// takes no plus sign, and a value too large for long long.
bool ParseInt(std::string_view s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    // strtof needs a terminated string, which a view into the line is not.
    std::string copy(s);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    // The finite check turns away "inf", "nan" and numbers that overflow, such as 1e999, all of
    // which strtof reads to their end.
    return end == copy.c_str() + copy.size() && !copy.empty() && std::isfinite(out);
}
}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    InputScript script;
    int lineNo = 0;
    long long lastFrame = 0;
    size_t pos = 0;
    // With <=, text that is empty or ends in a newline gets one last empty line, which leaves
    // through the break below.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // The cut is made at the first '#' anywhere, even inside a word: "5 press A#B" presses
        // "A".
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Returning nullopt lets each check set the error and leave Parse in one statement.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        ScriptEvent e;
        e.line = lineNo;
        if (!ParseInt(w[0], e.frame) || e.frame < 1) return fail(Quoted(w[0]) + " is not a frame number (1 or more)");
        // Equal frames pass, so several events can share one. ScriptPlayer relies on this order,
        // as it stops at the first event that is not yet due.
        if (e.frame < lastFrame) return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = e.frame;
        if (w.size() < 2) return fail("missing verb after the frame number");
        std::string_view verb = w[1];
        // Each branch checks this count before it reads w[2] and beyond. For "5 key Space down" it
        // is 2, and the words used are w[2] and w[3].
        const size_t args = w.size() - 2;
        if (verb == "key") {
            if (args != 2) return fail("key takes a key name and down or up");
            e.verb = ScriptEvent::Verb::Key;
            e.key = dl::KeyFromName(w[2]);
            if (e.key == dl::Key::Unknown) return fail("unknown key " + Quoted(w[2]));
            if (w[3] == "down") e.down = true;
            else if (w[3] == "up") e.down = false;
            else return fail("key state must be down or up, not " + Quoted(w[3]));
        } else if (verb == "pointer") {
            if (args < 1) return fail("pointer takes down X Y, move X Y or up");
            if (w[2] == "up") {
                if (args != 1) return fail("pointer up takes no position");
                e.verb = ScriptEvent::Verb::PointerUp;
            } else if (w[2] == "down" || w[2] == "move") {
                if (args != 3) return fail("pointer " + std::string(w[2]) + " takes X and Y");
                if (!ParseFloat(w[3], e.position.x) || !ParseFloat(w[4], e.position.y))
                    return fail("pointer position must be two numbers");
                e.verb = w[2] == "down" ? ScriptEvent::Verb::PointerDown : ScriptEvent::Verb::PointerMove;
            } else {
                return fail("pointer takes down, move or up, not " + Quoted(w[2]));
            }
        } else if (verb == "press") {
            if (args != 1) return fail("press takes one operation name, e.g. UIHandler.NextLevel");
            e.verb = ScriptEvent::Verb::Press;
            // Copied, because the event outlives the text that the word points into.
            e.operation = std::string(w[2]);
        } else if (verb == "pause") {
            if (args != 1 || (w[2] != "true" && w[2] != "false")) return fail("pause takes true or false");
            e.verb = ScriptEvent::Verb::Pause;
            e.down = w[2] == "true";
        } else if (verb == "quit") {
            if (args != 0) return fail("quit takes nothing");
            e.verb = ScriptEvent::Verb::Quit;
        } else {
            return fail("unknown verb " + Quoted(verb));
        }
        script.events.push_back(std::move(e));
        if (end == text.size()) break;
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::string text, why;
    if (!dl::ReadRegularFile(path, kMaxScriptBytes, text, why)) {
        error = "cannot read input script " + path + ": " + why;
        return std::nullopt;
    }
    auto script = Parse(text, error);
    if (!script) error = path + ": " + error;
    return script;
}
