// The save file's exact bytes: the record sequence, id numbering and string
// identity that other readers of the file depend on.
#include <gtest/gtest.h>

#include "game/save/NrbfWriter.h"
#include "tests/game/save/GraphBuilder.h"

using savetest::Hex;

namespace {

std::string Ascii(std::string_view s) { return std::string(s); }

TEST(NrbfWriter, WritesTheRecordSequenceByteForByte) {
    // coins "50" (an int text), then two booleans stored as the one shared "True".
    SaveTable table;
    SaveText yes = MakeSaveText("True");
    table.Set("coins", MakeSaveText("50"));
    table.Set("sound_on", yes);
    table.Set("music_on", yes);

    const std::string expected =
        // header: type 0, root id 1, header id -1, version 1.0
        Hex("00  01 00 00 00  ff ff ff ff  01 00 00 00  00 00 00 00") +
        // library: type 12, id 2, name of 64 (0x40) bytes
        Hex("0c  02 00 00 00  40") + Ascii("Driftline, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null") +
        // class with members and types: type 5, object 1, name of 33 (0x21) bytes
        Hex("05  01 00 00 00  21") + Ascii("LocalDataManager+SerializableData") +
        //   two members "Keys" and "Values", both string arrays (6), library 2
        Hex("02 00 00 00  04") + Ascii("Keys") + Hex("06") + Ascii("Values") + Hex("06 06  02 00 00 00") +
        // member values: references to objects 3 and 4
        Hex("09 03 00 00 00  09 04 00 00 00") +
        // keys: string array (17), object 3, length 3; strings 5, 6, 7
        Hex("11  03 00 00 00  03 00 00 00") +
        Hex("06  05 00 00 00  05") + Ascii("coins") +
        Hex("06  06 00 00 00  08") + Ascii("sound_on") +
        Hex("06  07 00 00 00  08") + Ascii("music_on") +
        // values: string array, object 4, length 3; strings 8, 9, then a reference to 9
        Hex("11  04 00 00 00  03 00 00 00") +
        Hex("06  08 00 00 00  02") + Ascii("50") +
        Hex("06  09 00 00 00  04") + Ascii("True") +
        Hex("09  09 00 00 00") +
        // message end
        Hex("0b");

    EXPECT_EQ(WriteSaveGraph(table), expected);
}

TEST(NrbfWriter, EmptyTableWritesTwoEmptyArrays) {
    std::string bytes = WriteSaveGraph(SaveTable{});
    const std::string tail = Hex("09 03 00 00 00  09 04 00 00 00  11 03 00 00 00 00 00 00 00  11 04 00 00 00 00 00 00 00  0b");
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

TEST(NrbfWriter, LengthsOfLongStringsUseSevenBitGroups) {
    SaveTable table;
    table.Set("k", MakeSaveText(std::string(300, 'x')));  // 300 = 0x12c -> ac 02
    std::string bytes = WriteSaveGraph(table);
    const std::string value = Hex("06  06 00 00 00  ac 02") + std::string(300, 'x') + Hex("0b");
    ASSERT_GE(bytes.size(), value.size());
    EXPECT_EQ(bytes.substr(bytes.size() - value.size()), value);
}

TEST(NrbfWriter, EqualTextsInSeparateObjectsAreSeparateRecords) {
    // Two ints of the same value are two objects; identity, not content, decides.
    SaveTable table;
    table.Set("a", MakeSaveText("7"));
    table.Set("b", MakeSaveText("7"));
    std::string bytes = WriteSaveGraph(table);
    const std::string values = Hex("11 04 00 00 00 02 00 00 00  06 07 00 00 00 01") + "7" +
                               Hex("06 08 00 00 00 01") + "7" + Hex("0b");
    EXPECT_EQ(bytes.substr(bytes.size() - values.size()), values);
}

}  // namespace
