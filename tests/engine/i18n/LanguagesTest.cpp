// Which language shows: the player's setting, else the system's locale variables
// in gettext's order, else English; and the shipped list is po/LINGUAS.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/i18n/Languages.h"

// Runs ChooseLanguage over a table of settings and made-up environments, then holds the built-in
// list kShipped against po/LINGUAS. The environment goes in as a lookup function, so the outcome
// does not depend on the variables of the machine running the tests.
TEST(Languages, TheChoiceFollowsTheSettingThenTheSystem) {
    // A region without a catalogue of its own falls back to its language, so de_AT gives de and
    // pt_PT gives pt_BR. In "ja:it:es" the unshipped ja is passed over and it wins.
    struct Case {
        const char* setting;
        std::map<std::string, std::string> env;
        const char* shown;
    } cases[] = {
        {"", {}, "en"},
        {"", {{"LANG", "de_DE.UTF-8"}}, "de"},
        {"", {{"LANG", "de_AT.UTF-8"}}, "de"},
        {"", {{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        {"", {{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
        {"", {{"LANG", "ru_RU.KOI8-R@euro"}}, "ru"},
        {"", {{"LANG", "ja_JP.UTF-8"}}, "en"},
        {"", {{"LANG", "C.UTF-8"}}, "en"},
        {"", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr"},
        {"", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "pl_PL.UTF-8"}}, "pl"},
        {"", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:it:es"}}, "it"},
        {"", {{"LANG", "C"}, {"LANGUAGE", "it"}}, "en"},         // the plain locale stays English
        {"", {{"LANGUAGE", "pt-BR:en-US"}}, "pt_BR"},            // the browser's list
        {"", {{"LANGUAGE", "en-GB:de"}}, "en"},                 // English first is English
        {"es", {{"LANG", "de_DE.UTF-8"}}, "es"},
        {"xx", {{"LANG", "de_DE.UTF-8"}}, "de"},                // a setting this version does not ship
        {"en", {{"LANG", "ru_RU.UTF-8"}}, "en"},
    };
    for (const Case& c : cases) {
        std::string where = std::string("setting '") + c.setting + "'";
        for (const auto& [k, v] : c.env) where += " " + k + "=" + v;
        SCOPED_TRACE(where);
        // Answers as getenv does, with null for an unset variable. The pointers lead into c.env,
        // which outlives the call.
        auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(dl::i18n::ChooseLanguage(c.setting, env), c.shown);
    }
}

TEST(Languages, TheShippedListIsTheCataloguesList) {
    std::ifstream in(DRIFTLINE_TEST_PO_DIR "/LINGUAS");
    // Without this stop an unopened file would read as an empty list.
    ASSERT_TRUE(in) << "po/LINGUAS";
    std::string line, listed;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') listed += line + " ";
    std::string shipped;
    // The source language needs no catalogue, so LINGUAS does not name it.
    for (const dl::i18n::Language& l : dl::i18n::kShipped)
        if (l.code != dl::i18n::kSource) shipped += std::string(l.code) + " ";
    // Compared as joined strings, so the order of the two lists has to agree as well as their
    // codes.
    EXPECT_EQ(shipped, listed);
}
