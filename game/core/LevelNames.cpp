// The named levels in play order. The numbers in the names are not the play
// order (index 18 is LevelCity_015); the list order is.
#include "game/core/GameData.h"

// Returns 80 names, indexes 0 to 79, and currentLevel is an index into such a list. The store
// keeps that index and not the name, so inserting, removing or moving an entry changes which level
// a saved index means. Adding names at the end keeps the earlier indexes but moves the start of
// the endless levels, which begin at the list's size. Each name is passed to the world as a
// template name, so it must match one exactly; when a level cannot be instantiated, CreateTheLevel
// uses LevelCity_001 instead.
std::vector<std::string> GameData::DefaultLevelNames() {
    return {
        "LevelCity_001",       "LevelCity_002",       "LevelCity_003",       "LevelCity_004",
        "LevelCity_005",       "LevelCity_006",       "LevelCity_007",       "LevelCity_008",
        "LevelCity_009",       "LevelPort_001",       "LevelPort_002",       "LevelPort_003",
        "LevelCity_010",       "LevelPort_004",       "LevelDesert_001",     "LevelGoldenGate_001",
        "LevelGoldenGate_002", "LevelCity_011",       "LevelCity_015",       "LevelPort_005",
        "LevelPort_006",       "LevelPort_007",       "LevelCity_012",       "LevelCity_013",
        "LevelCity_014",       "LevelCity_016",       "LevelCity_017",       "LevelCity_018",
        "LevelCity_019",       "LevelCity_020",       "LevelGoldenGate_003", "LevelGoldenGate_004",
        "LevelDesert_002",     "LevelDesert_003",     "LevelDesert_004",     "LevelDesert_005",
        "LevelDesert_006",     "LevelCity_021",       "LevelCity_022",       "LevelPort_008",
        "LevelPort_009",       "LevelPort_010",       "LevelGoldenGate_005", "LevelGoldenGate_006",
        "LevelGoldenGate_007", "LevelGoldenGate_008", "LevelGoldenGate_009", "LevelGoldenGate_010",
        "LevelDesert_007",     "LevelDesert_008",     "LevelDesert_009",     "LevelDesert_010",
        "LevelCity_023",       "LevelCity_024",       "LevelCity_025",       "LevelCity_026",
        "LevelPort_011",       "LevelPort_012",       "LevelPort_013",       "LevelPort_014",
        "LevelPort_015",       "LevelGoldenGate_011", "LevelGoldenGate_012", "LevelGoldenGate_013",
        "LevelGoldenGate_014", "LevelGoldenGate_015", "LevelCity_027",       "LevelDesert_011",
        "LevelDesert_012",     "LevelDesert_013",     "LevelDesert_014",     "LevelDesert_015",
        "LevelCity_028",       "LevelCity_029",       "LevelCity_030",       "LevelCity_031",
        "LevelCity_032",       "LevelDesert_016",     "LevelDesert_017",     "LevelDesert_018",
    };
}
