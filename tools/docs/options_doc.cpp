// options_doc: writes the options of the command-line table into the man page
// (between its "options: begin" and "options: end" comment lines) and the README
// (between its two "options" HTML comments), or with --check only compares and
// exits 1 naming the file that drifted. The table is the one --help is made from.
// Usage: options_doc [--check] --man packaging/driftline.6 --readme README.md
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {
// Roff text: a minus is \-, a backslash \e.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-') out += "\\-";
        else if (c == '\\') out += "\\e";
        else out += c;
    }
    return out;
}

// The group heading is written whenever the group differs from the previous option's, so the table
// must keep the options of one group next to each other; a group that came back later would get a
// second heading. Roff escapes names, values and help alike, since an unescaped minus may print as
// a hyphen.
std::string ManOptions() {
    std::ostringstream out;
    std::string group;
    for (const OptionDoc& d : DescribeOptions()) {
        if (d.group != group) {
            group = d.group;
            out << ".SS " << Roff(group) << "\n";
        }
        out << ".TP\n";
        // The two spellings are bold with a roman comma between them, which .BR does by
        // alternating fonts over its arguments; .B would make the comma bold too. An option with a
        // value uses .BI, which joins its arguments without a gap, hence the quoted leading space:
        // --x with value N becomes .BI \-\-x " N".
        if (d.name == "-h, --help") out << ".BR \\-h \", \" \\-\\-help\n";
        else if (d.value.empty()) out << ".B " << Roff(d.name) << "\n";
        else out << ".BI " << Roff(d.name) << " \" " << Roff(d.value) << "\"\n";
        out << Roff(d.help) << ".\n";
    }
    return out.str();
}

// Each change of group starts a new table, with a blank line before all but the first so that
// Markdown ends the previous table there.
std::string ReadmeOptions() {
    std::ostringstream out;
    std::string group;
    for (const OptionDoc& d : DescribeOptions()) {
        if (d.group != group) {
            if (!group.empty()) out << "\n";
            group = d.group;
            out << "**" << group << "**\n\n| option | what it does |\n|---|---|\n";
        }
        std::string help = d.help;
        // A bare | would end the table cell. The search goes on two characters further, past the
        // backslash and the | just written, or it would find the same | for ever: in a|b the hit
        // is at 1, and the next search starts at 3, on the b.
        for (size_t at = help.find('|'); at != std::string::npos; at = help.find('|', at + 2)) help.replace(at, 1, "\\|");
        std::string value = d.value;
        for (size_t at = value.find('|'); at != std::string::npos; at = value.find('|', at + 2)) value.replace(at, 1, "\\|");
        out << "| `" << d.name << (value.empty() ? "" : " " + value) << "` | " << help << " |\n";
    }
    return out.str();
}

// Replaces what lies between the line holding `begin` and the line holding `end`.
bool Splice(const std::string& text, const std::string& begin, const std::string& end, const std::string& body,
            std::string& out) {
    const size_t b = text.find(begin);
    if (b == std::string::npos) return false;
    // The marker's whole line stays, whatever follows `begin` on it. With no newline after it, the
    // next find starts at npos and finds nothing, so one check below covers both cases.
    const size_t bodyStart = text.find('\n', b);
    const size_t e = text.find(end, bodyStart);
    if (bodyStart == std::string::npos || e == std::string::npos) return false;
    // Backs up to the start of the end marker's line, so text before the marker on that line is
    // kept. With the markers on neighbouring lines this equals bodyStart + 1 and the body is
    // simply inserted.
    const size_t endLine = text.rfind('\n', e) + 1;
    out = text.substr(0, bodyStart + 1) + body + text.substr(endLine);
    return true;
}

// Returns 0 when the file is up to date or was written, 1 when --check finds a difference, 2 when
// it cannot be read or lacks the marker lines.
int Update(const std::string& path, const std::string& begin, const std::string& end, const std::string& body,
           bool check) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "options_doc: cannot read " << path << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string updated;
    if (!Splice(text.str(), begin, end, body, updated)) {
        std::cerr << "options_doc: " << path << " has no '" << begin << "' ... '" << end << "' lines\n";
        return 2;
    }
    // Comes before the check and the write, so a file that already matches is left untouched in
    // both modes.
    if (updated == text.str()) return 0;
    if (check) {
        std::cerr << "options_doc: the options in " << path
                  << " differ from the command line's; run build/release/tools/docs/options_doc --man "
                     "packaging/driftline.6 --readme README.md\n";
        return 1;
    }
    std::ofstream(path) << updated;
    std::cout << "wrote " << path << "\n";
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string man, readme;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") check = true;
        else if (a == "--man" && i + 1 < argc) man = argv[++i];
        else if (a == "--readme" && i + 1 < argc) readme = argv[++i];
        else {
            std::cerr << "usage: options_doc [--check] --man FILE --readme FILE\n";
            return 2;
        }
    }
    if (man.empty() || readme.empty()) {
        std::cerr << "usage: options_doc [--check] --man FILE --readme FILE\n";
        return 2;
    }
    int code = Update(man, ".\\\" options: begin", ".\\\" options: end", ManOptions(), check);
    const int readmeCode = Update(readme, "<!-- options: begin", "<!-- options: end", ReadmeOptions(), check);
    // Both files are handled even if the first one failed, so one --check run names each that
    // drifted. The man page's code wins: 1 and 2 give 1.
    return code != 0 ? code : readmeCode;
}
