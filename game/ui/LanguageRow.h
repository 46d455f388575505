// The settings panel's language row: the language in use by its own name, and two
// buttons ("LanguageRow.Previous" / ".Next") that step through "System" (the
// system's locale, the default) and the shipped languages. The choice is kept in
// the player's settings file; the language follows it at once, and every text on
// screen, this panel's included, relabels at its next layout.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class LanguageRow : public dl::Component {
public:
    dl::Ref<dl::Text> valueText;

    // -1 the one before, +1 the one after, wrapping round.
    void Change(int direction);
    // What the row shows for a setting: "System" (looked up by the Text, so in the
    // language in use) or the language's own name.
    static std::string Shown(const std::string& setting);
    void Refresh();

    void Wake() override;
    void OnEnabled() override { Refresh(); }
};
