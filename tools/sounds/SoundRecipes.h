// The recipe of every clip the game plays, by the name it is loaded under
// (content/sounds/<name>.wav). Loops are built to repeat without a seam: the
// engines from components that each fit a whole number of periods into the loop,
// the skid and the menu music by wrapping or cross-fading their tails into their
// heads. Used by make_sounds and by the test that checks the committed files.
#pragma once
#include <span>
#include <string_view>

#include "tools/sounds/Synth.h"

namespace synth {

struct Recipe {
    const char* name;
    bool loops;
    Buffer (*make)();
};

std::span<const Recipe> AllRecipes();
const Recipe* FindRecipe(std::string_view name);

}  // namespace synth
