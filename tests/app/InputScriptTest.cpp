// Input scripts: the accepted verbs, and a clear message naming the line for
// everything else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/InputScript.h"

// Runs InputScript::Parse on text in memory and InputScript::Load on files in a temporary folder.
// Both return something that tests false on failure and explain the failure in the string passed
// in. A script that parses is a list of events in line order, each with its verb, frame, source
// line and whatever else the verb needs. The tests cover the events first, then the wording and
// quoting of errors, and last which files Load agrees to read.
TEST(InputScript, ReadsEveryVerb) {
    std::string error;
    auto s = InputScript::Parse(
        "# a comment line\n"
        "10 key A down   # trailing comment\n"
        "\n"
        "12 key d up\r\n"
        "12 pointer down 100 200.5\n"
        "13 pointer move 110 210\n"
        "14 pointer up\n"
        "15 press UIHandler.NextLevel\n"
        "16 pause true\n"
        "17 pause false\n"
        "18 quit",
        error);
    ASSERT_TRUE(s) << error;
    // Eleven lines give nine events, since the comment and the blank line give none. The assert
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(s->events.size(), 9u);
    using V = ScriptEvent::Verb;
    EXPECT_EQ(s->events[0].verb, V::Key);
    EXPECT_EQ(s->events[0].key, dl::Key::A);
    EXPECT_TRUE(s->events[0].down);
    // Lines count from 1 and include comments, so the number matches what an editor shows.
    EXPECT_EQ(s->events[0].line, 2);
    // Key names ignore case, and this line ends in \r\n, so the carriage return must not stick to
    // "up" either.
    EXPECT_EQ(s->events[1].key, dl::Key::D);
    EXPECT_FALSE(s->events[1].down);
    EXPECT_EQ(s->events[2].verb, V::PointerDown);
    EXPECT_FLOAT_EQ(s->events[2].position.y, 200.5f);
    EXPECT_EQ(s->events[3].verb, V::PointerMove);
    EXPECT_EQ(s->events[4].verb, V::PointerUp);
    EXPECT_EQ(s->events[5].operation, "UIHandler.NextLevel");
    // Pause has no field of its own: its true or false is stored in down.
    EXPECT_TRUE(s->events[6].down);
    EXPECT_FALSE(s->events[7].down);
    EXPECT_EQ(s->events[8].verb, V::Quit);
    // The last line has no newline after it and must still be read.
    EXPECT_EQ(s->events[8].frame, 18);
}

TEST(InputScript, BadLinesAreNamed) {
    // Frames start at 1 and may repeat, as 12 does above, but never go back. In the last row the
    // comment and the blank line count too, which makes the bad line number 4.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"x key A down", "line 1: \"x\" is not a frame number"},
        {"0 quit", "line 1: \"0\" is not a frame number"},
        {"5 quit\n3 quit", "line 2: frame 3 comes after frame 5"},
        {"1 jump", "line 1: unknown verb \"jump\""},
        {"1", "line 1: missing verb"},
        {"1 key Hyper down", "unknown key \"Hyper\""},
        {"1 key A sideways", "key state must be down or up"},
        {"1 key A", "key takes a key name and down or up"},
        {"1 pointer down 10", "pointer down takes X and Y"},
        {"1 pointer down 10 nan", "pointer position must be two numbers"},
        {"1 pointer up 3 4", "pointer up takes no position"},
        {"1 pointer wiggle", "pointer takes down, move or up"},
        {"1 press", "press takes one operation name"},
        {"1 pause maybe", "pause takes true or false"},
        {"1 quit now", "quit takes nothing"},
        {"# fine\n\n7 key A down\n8 key A upp", "line 4: key state"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

// A bad word is quoted as the error's reader should see it: no terminal escape
// reaches the terminal, and a huge word does not make a huge line.
TEST(InputScript, TheBadWordIsQuotedEscapedAndCut) {
    // The quote and the backslash are escaped as well, so the end of the quoted word is never in
    // doubt. A letter outside ASCII shows as its separate bytes, here c3 and a9. The last word is
    // 10 * 1024 * 1024 = 10485760 bytes long, of which 40 are shown, followed by the full size.
    struct Case {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"1 key \x1b[2J\x1b]0;owned\x07 down", "unknown key \"\\x1b[2J\\x1b]0;owned\\x07\""},
        {"1 jump\"\\", "unknown verb \"jump\\x22\\x5c\""},
        {"1 key A d\xc3\xa9", "not \"d\\xc3\\xa9\""},
        {"1 " + std::string(10 * 1024 * 1024, 'w'), "unknown verb \"" + std::string(40, 'w') + "\"... (10485760 bytes)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error));
        EXPECT_NE(error.find(c.quoted), std::string::npos) << error.substr(0, 200);
        EXPECT_LT(error.size(), 120u);
        // Where char is signed, bytes from 0x80 up are negative and fail the first comparison;
        // where it is unsigned they fail the second.
        for (char ch : error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "a raw byte in the error: " << int(ch);
    }
}

// Only a regular file within the size cap is read: a device would never end, a
// FIFO would block the start for ever.
TEST(InputScript, OnlyRegularFilesWithinTheCapAreRead) {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/dl-script-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string good = (dir / "good.txt").string(), big = (dir / "big.txt").string(),
                      fifo = (dir / "fifo").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is resized or loaded.
    std::ofstream(good) << "5 quit\n";
    std::ofstream(big) << "5 quit\n";
    // Growing the file fills it with zero bytes to one byte over the cap, the smallest size that
    // must be refused.
    std::filesystem::resize_file(big, InputScript::kMaxScriptBytes + 1);
    // Nothing here opens the writing end, so a plain blocking open would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::string error;
    auto script = InputScript::Load(good, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->events.size(), 1u);
    const std::pair<std::string, const char*> refused[] = {
        {"/nonexistent/script.txt", "No such file"}, {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},               {dir.string(), "not a regular file"},
        {big, "at most 16777216 are read"},
    };
    for (const auto& [path, reason] : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(InputScript::Load(path, error));
        EXPECT_NE(error.find("cannot read input script " + path), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}
