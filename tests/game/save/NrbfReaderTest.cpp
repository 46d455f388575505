// Reading save graphs: what the game's writer produces, what other writers may
// produce, and hostile or broken bytes, which must fail with a reason and without
// large allocations.
#include <gtest/gtest.h>

#include "game/save/NrbfReader.h"
#include "game/save/NrbfWriter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::GraphBuilder;
using savetest::StandardGraph;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Checks ReadSaveGraph on bytes from WriteSaveGraph, on graphs built record by record, and on
// damaged input. GraphBuilder appends records in call order, so a chain of calls spells out the
// file, while StandardGraph gives a whole valid file from key and text pairs. Loaded tables are
// mostly compared through PairsOf, which flattens a table into ordered pairs, so entry order
// counts as well as content. Two case tables feed one loop each: ForeignFiles must load with the
// expected pairs, BadFiles must fail with the expected reason and without a large allocation.
Pairs PairsOf(const SaveTable& table) {
    Pairs out;
    for (const auto& e : table.Entries()) out.emplace_back(e.key, *e.value);
    return out;
}

// Root class name used by most graphs here. The reader does not insist on the outer name:
// ForeignFiles also loads "Game.Store+SerializableData" and a bare "SerializableData", while
// BadFiles has "LocalDataManager+Settings" refused.
constexpr const char* kClass = "LocalDataManager+SerializableData";

TEST(NrbfReader, RoundTripKeepsOrderTextsAndIdentity) {
    SaveTable table;
    SaveText yes = MakeSaveText("True");
    table.Set("zeta", MakeSaveText("{\"array\":[0,-1]}"));
    table.Set("sound_on", yes);
    table.Set("alpha", MakeSaveText("-1"));
    table.Set("music_on", yes);
    table.Set("empty", MakeSaveText(""));
    // A 200-byte key needs a two-byte length prefix (200 = 0xc8, written c8 01), and the value
    // holds a two-byte UTF-8 character, so lengths must count bytes and not characters.
    table.Set(std::string(200, 'k'), MakeSaveText("caf\xc3\xa9"));

    std::string bytes = WriteSaveGraph(table);
    SaveGraphResult read = ReadSaveGraph(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.table.SameTexts(table));
    const auto& e = read.table.Entries();
    // Compares the text handles, not the characters: sound_on and music_on were both set from the
    // same object, and that sharing has to survive the file.
    EXPECT_EQ(e[1].value, e[3].value) << "one string record read back as one shared text";
    EXPECT_NE(e[0].value, e[2].value);
    // Reading and writing again is a fixed point.
    EXPECT_EQ(WriteSaveGraph(read.table), bytes);
}

TEST(NrbfReader, ReferenceResolvesToTheSharedTrueText) {
    GraphBuilder g;
    g.Header(1).Library(2, "Driftline, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Ref(3).Ref(4);
    g.StringArray(3, 2).String(5, "sound_on").String(6, "music_on");
    // The second value is a reference to string 7, the first value, so both entries must end up
    // holding the same text object and not two equal copies.
    g.StringArray(4, 2).String(7, "True").Ref(7);
    SaveGraphResult read = ReadSaveGraph(g.End().Bytes());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.table.Size(), 2u);
    EXPECT_EQ(*read.table.Entries()[1].value, "True");
    EXPECT_EQ(read.table.Entries()[0].value, read.table.Entries()[1].value);
}

TEST(NrbfReader, IgnoresBytesAfterMessageEnd) {
    // What an in-place rewrite of a shorter table over a longer file leaves behind.
    std::string longer = StandardGraph({{"coins", "1000"}, {"car", "3"}, {"carcost", "500"}});
    std::string shorter = StandardGraph({{"coins", "50"}});
    // Without a longer second graph there would be no leftover tail to append, and the test would
    // pass without proving anything.
    ASSERT_LT(shorter.size(), longer.size());
    // The result is exactly as long as the longer graph: the complete short graph with its message
    // end, then the last bytes of the long one. Reading has to stop at that first message end.
    std::string file = shorter + longer.substr(shorter.size());
    SaveGraphResult read = ReadSaveGraph(file);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(PairsOf(read.table), (Pairs{{"coins", "50"}}));
}

struct ForeignCase {
    const char* name;
    std::string bytes;
    Pairs expected;
};

// Builds valid graphs whose layout differs from the game's own. Each block varies one or a few
// things and lists the pairs it must load as, in the order of Keys.
std::vector<ForeignCase> ForeignFiles() {
    std::vector<ForeignCase> cases;
    {
        GraphBuilder g;  // other library name, other ids (negative too), other order of ids
        g.Header(77).Library(-9, "Some.Other.Game, Version=2.1.0.0, Culture=neutral, PublicKeyToken=abcdef");
        g.StringArrayClass(77, "Game.Store+SerializableData", {"Keys", "Values"}, -9).Ref(500).Ref(-400);
        g.StringArray(500, 2).String(9000, "coins").String(12, "car");
        g.StringArray(-400, 2).String(-3, "250").String(8, "4");
        cases.push_back({"other ids and library", g.End().Bytes(), {{"coins", "250"}, {"car", "4"}}});
    }
    {
        GraphBuilder g;  // keys reference strings that only appear later, inside Values
        g.Header(1).Library(2, "L");
        g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Ref(3).Ref(4);
        // Objects 20 and 21 do not exist yet when Keys is read, so these references can be
        // resolved only after later records are in. The same two strings then serve as keys and
        // values, which gives "same" paired with "same".
        g.StringArray(3, 2).Ref(20).Ref(21);
        g.StringArray(4, 2).String(20, "same").String(21, "other");
        cases.push_back({"references before targets", g.End().Bytes(), {{"same", "same"}, {"other", "other"}}});
    }
    {
        GraphBuilder g;  // arrays before the root, members listed Values first
        g.Header(1).Library(2, "L");
        g.StringArray(30, 1).String(31, "haptic_on");
        g.StringArray(40, 1).String(41, "False");
        // Member values follow the order of the member names, so reference 40 belongs to Values
        // and 30 to Keys. Taking the first member as Keys would swap key and text.
        g.StringArrayClass(1, kClass, {"Values", "Keys"}, 2).Ref(40).Ref(30);
        cases.push_back({"arrays before the root", g.End().Bytes(), {{"haptic_on", "False"}}});
    }
    {
        GraphBuilder g;  // null keys drop their pair; a null value reads as empty text
        g.Header(1).Library(2, "L");
        g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Ref(3).Ref(4);
        // Eight slots: "a" at 0, nulls at 1 to 3, "b" at 4, nulls at 5 and 6, "c" at 7. A null run
        // of n fills n slots, and miscounting one would shift the later keys against their values.
        g.StringArray(3, 8).String(5, "a").Null().Nulls256(2).String(6, "b").Nulls(2).String(7, "c");
        // Slot by slot: "1" at 0, "lost" at 1, nulls at 2 to 5, "gone" at 6, null at 7. "lost" and
        // "gone" stand opposite null keys and vanish, while "b" at 4 and "c" at 7 meet nulls and
        // become empty texts.
        g.StringArray(4, 8).String(8, "1").String(9, "lost").Nulls(3).Null().String(10, "gone").Nulls256(1);
        cases.push_back({"nulls in both arrays", g.End().Bytes(), {{"a", "1"}, {"b", ""}, {"c", ""}}});
    }
    {
        GraphBuilder g;  // arrays padded far beyond their content with null runs
        g.Header(1).Library(2, "L");
        g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Ref(3).Ref(4);
        // One string and a run of 999,999 nulls fill the million slots exactly, in a handful of
        // bytes. A large length is therefore no ground for refusal by itself; what matters is
        // whether the records really fill it.
        g.StringArray(3, 1'000'000).String(5, "coins").Nulls(999'999);
        g.StringArray(4, 1'000'000).String(6, "5").Nulls(999'999);
        cases.push_back({"padded arrays", g.End().Bytes(), {{"coins", "5"}}});
    }
    {
        GraphBuilder g;  // arrays written inline as member values; library declared mid-array
        g.Header(1).Library(2, "L");
        g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2);
        // The array record stands where the first member value is expected, with no reference to
        // it. The library record inside takes no slot, so "car" is still element 0 of an array of
        // one.
        g.StringArray(3, 1).Library(6, "Late").String(5, "car");
        g.StringArray(4, 1).String(7, "2");
        cases.push_back({"inline arrays", g.End().Bytes(), {{"car", "2"}}});
    }
    {
        GraphBuilder g;  // a class record without member types
        g.Header(1).Library(2, "L");
        // With no declared types, the reader can tell that Keys and Values are string arrays only
        // from the objects their references lead to.
        g.UntypedClass(1, "SerializableData", {"Keys", "Values"}, 2).Ref(3).Ref(4);
        g.StringArray(3, 1).String(5, "k");
        g.StringArray(4, 1).String(6, "v");
        cases.push_back({"untyped class", g.End().Bytes(), {{"k", "v"}}});
    }
    {
        GraphBuilder g;  // Keys is null: an empty table
        g.Header(1).Library(2, "L");
        g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Null().Null();
        cases.push_back({"null arrays", g.End().Bytes(), {}});
    }
    {
        GraphBuilder g;  // general array records of strings, an extra int member, other objects around
        g.Header(1).Library(2, "L");
        g.Byte(5).Int32(1).Text(kClass).Int32(3).Text("Version").Text("Keys").Text("Values");
        // The type tags of the three members come first, then the extra type byte that the
        // primitive needs, so the 8 belongs to Version and not to a fourth member.
        g.Byte(0).Byte(6).Byte(6).Byte(8).Int32(2);  // Int32 primitive, two string arrays; library 2
        // The int is four bare bytes with no record type in front. The reader has to know from the
        // declared types to skip them, or it would take the 42 for a record type.
        g.Int32(42).Ref(3).Ref(4);                   // the inline int, then the references
        g.Byte(7).Int32(3).Byte(0).Int32(1).Int32(1).Byte(1).String(5, "sound_on");  // BinaryArray of String
        g.Byte(15).Int32(50).Int32(3).Byte(8).Int32(1).Int32(2).Int32(3);            // a primitive int array
        // Unlike array 3 above, this form carries one more number, the lower bound 0, between the
        // length and the element type. Skipping it wrongly would misread everything after it.
        g.Byte(7).Int32(4).Byte(3).Int32(1).Int32(1).Int32(0).Byte(1).String(6, "true");  // with a lower bound
        g.Byte(16).Int32(60).Int32(2).Byte(8).Byte(8).Int32(5).Ref(5);  // an object array: boxed int, reference
        cases.push_back({"general arrays and extra members", g.End().Bytes(), {{"sound_on", "true"}}});
    }
    return cases;
}

TEST(NrbfReader, LoadsFilesOfOtherWriters) {
    for (const auto& c : ForeignFiles()) {
        SCOPED_TRACE(c.name);
        SaveGraphResult read = ReadSaveGraph(c.bytes);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(PairsOf(read.table), c.expected);
    }
}

TEST(NrbfReader, DeepNestingNeedsNoRecursion) {
    GraphBuilder g;
    g.Header(1).Library(2, "L");
    g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Ref(3).Ref(4);
    // Both tables are complete before the nesting starts, so the deep part is an unrelated object
    // that the reader must still walk through to reach the message end.
    g.StringArray(3, 1).String(5, "k").StringArray(4, 1).String(6, "v");
    constexpr int kDepth = 100'000;
    // Object ids start at 100 to stay clear of 1 to 6. Every array has one slot, filled by the
    // array that follows, so none is complete until the innermost is; a reader calling itself per
    // level would need 100,000 stack frames.
    for (int i = 0; i < kDepth; ++i) g.Byte(16).Int32(100 + i).Int32(1);  // each holds the next
    // This null fills the innermost slot and thereby completes the whole chain at once, just
    // before the message end.
    g.Null().End();
    SaveGraphResult read = ReadSaveGraph(g.Bytes());
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(PairsOf(read.table), (Pairs{{"k", "v"}}));
}

TEST(NrbfReader, EveryTruncationIsRejected) {
    std::string bytes = StandardGraph({{"coins", "50"}, {"sound_on", "True"}});
    // Runs from no bytes at all up to a graph that lacks just its last byte, so a cut inside any
    // record or between two records is covered.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SaveGraphResult read = ReadSaveGraph(std::string_view(bytes).substr(0, n));
        EXPECT_FALSE(read.ok) << "accepted the first " << n << " bytes";
        EXPECT_FALSE(read.error.empty());
    }
}

struct BadCase {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the error text
};

// Header with root id 1 and a declared library 2. It returns by value, so each case extends a
// builder of its own.
GraphBuilder Prefix() {
    GraphBuilder g;
    g.Header(1).Library(2, "L");
    return g;
}

// The root refers to objects 3 and 4 without supplying them; a case adds its own arrays under
// those ids, broken in the way it tests.
GraphBuilder StandardRoot() {
    GraphBuilder g = Prefix();
    g.StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Ref(3).Ref(4);
    return g;
}

// Each case breaks one rule, and its reason text pins down which check must catch it, so that a
// file refused for some other cause does not pass. Cases without End() expect the failure before
// the missing message end matters.
std::vector<BadCase> BadFiles() {
    std::vector<BadCase> cases;
    cases.push_back({"empty", "", "empty"});
    cases.push_back({"not a graph", "{\"coins\":5}", "serialization header"});
    cases.push_back({"other version", GraphBuilder().Header(1, 2, 0).Bytes(), "version 2.0"});
    // The length bytes decode to 2^31-1 in seven-bit groups, but three bytes of text follow. The
    // claim has to be checked against the bytes left before anything is allocated for it.
    cases.push_back({"string longer than the file", Prefix().Byte(6).Int32(5).Raw(savetest::Hex("ff ff ff ff 07")).Raw("abc").Bytes(),
                     "claims"});
    // Five bytes in a row have the continuation bit set, so the length would run into a sixth. A
    // length prefix may not go beyond five.
    cases.push_back({"string length over five bytes", Prefix().Byte(6).Int32(5).Raw(savetest::Hex("80 80 80 80 80 01")).Bytes(),
                     "five bytes"});
    // No element follows, so the message ends with the array unfilled. Reserving room from the
    // length alone would break the allocation limit checked by the test below.
    cases.push_back({"array of 2^31-1 elements", StandardRoot().StringArray(3, 0x7fffffff).End().Bytes(), "message ends"});
    cases.push_back({"negative array length", StandardRoot().StringArray(3, -1).Bytes(), "negative"});
    cases.push_back({"null run past the array", StandardRoot().StringArray(3, 2).Nulls(3).Bytes(), "past the end"});
    cases.push_back({"huge member count", Prefix().Byte(5).Int32(1).Text(kClass).Int32(0x7ffffff0).End().Bytes(), "member count"});
    // Two dimensions of 2^31-1 multiply to nearly 2^62. In 32-bit arithmetic the product wraps to
    // 1, which would look like a harmless one-element array.
    cases.push_back({"array element count overflow",
                     Prefix().Byte(7).Int32(9).Byte(2).Int32(2).Int32(0x7fffffff).Int32(0x7fffffff).Byte(2).End().Bytes(),
                     "2^31"});
    // Primitive elements follow without records of their own, so the length must be compared with
    // the remaining bytes, here no more than the message end.
    cases.push_back({"primitive array longer than the file", Prefix().Byte(15).Int32(9).Int32(0x7fffffff).Byte(9).End().Bytes(),
                     "ends inside"});
    cases.push_back({"unknown record type", Prefix().Byte(0x20).Bytes(), "unknown"});
    cases.push_back({"method call", Prefix().Byte(21).Bytes(), "method call"});
    cases.push_back({"reference outside an object", Prefix().Ref(3).End().Bytes(), "outside an object"});
    cases.push_back({"class in a string array", StandardRoot().StringArray(3, 1).Byte(5).Bytes(), "string array"});
    cases.push_back({"null run as a member", Prefix().StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Nulls256(2).End().Bytes(),
                     "inside an array"});
    cases.push_back({"object id used twice",
                     StandardRoot().StringArray(3, 1).String(3, "k").StringArray(4, 1).String(6, "v").End().Bytes(), "twice"});
    // References may point forward, as in ForeignFiles, so a missing target such as 99 can be
    // reported only once the whole graph has been read.
    cases.push_back({"reference to nothing",
                     StandardRoot().StringArray(3, 1).Ref(99).StringArray(4, 1).String(6, "v").End().Bytes(), "never holds"});
    cases.push_back({"undeclared library",
                     GraphBuilder().Header(1).StringArrayClass(1, kClass, {"Keys", "Values"}, 2).Null().Null().End().Bytes(),
                     "never declares"});
    cases.push_back({"root is a string", Prefix().String(1, "x").End().Bytes(), "not a class"});
    cases.push_back({"root is missing", Prefix().String(5, "x").End().Bytes(), "not in the file"});
    cases.push_back({"root of another class",
                     Prefix().StringArrayClass(1, "LocalDataManager+Settings", {"Keys", "Values"}, 2).Null().Null().End().Bytes(),
                     "not a SerializableData"});
    cases.push_back({"root without Values",
                     Prefix().StringArrayClass(1, kClass, {"Keys", "Other"}, 2).Null().Null().End().Bytes(), "no member Values"});
    cases.push_back({"Keys declared as an object",
                     Prefix().Byte(5).Int32(1).Text(kClass).Int32(2).Text("Keys").Text("Values").Byte(2).Byte(6).Int32(2)
                         .Null().Null().End().Bytes(),
                     "not declared as a string array"});
    // The class declares Keys as a string array, yet object 3 is a string: the declaration and the
    // object itself are both checked.
    cases.push_back({"Keys is a string",
                     StandardRoot().String(3, "k").StringArray(4, 0).End().Bytes(), "not a string array"});
    cases.push_back({"key refers to an array",
                     StandardRoot().StringArray(3, 1).Ref(4).StringArray(4, 1).String(6, "v").End().Bytes(), "not a string"});
    // The two keys are separate string objects, 5 and 6, so the duplicate is found by comparing
    // texts and not ids.
    cases.push_back({"a key twice",
                     StandardRoot().StringArray(3, 2).String(5, "coins").String(6, "coins").StringArray(4, 2).String(7, "1")
                         .String(8, "2").End().Bytes(),
                     "occurs twice"});
    // A missing slot differs from a null one: a null value reads as empty text, but here Values
    // has no slot 1 at all for "b".
    cases.push_back({"Values shorter than Keys",
                     StandardRoot().StringArray(3, 2).String(5, "a").String(6, "b").StringArray(4, 1).String(7, "1").End().Bytes(),
                     "no entry for key 'b'"});
    return cases;
}

TEST(NrbfReader, RejectsBrokenAndHostileFilesWithAReason) {
    for (const auto& c : BadFiles()) {
        SCOPED_TRACE(c.name);
        testsupport::AllocationCounter probe;
        SaveGraphResult read = ReadSaveGraph(c.bytes);
        // Taken right after the read, so that allocations made by the checks below cannot count
        // towards it.
        std::size_t largest = probe.Largest();
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << "error was: " << read.error;
        EXPECT_LT(largest, 4096u) << "an allocation sized from the file's claims";
    }
}

}  // namespace
