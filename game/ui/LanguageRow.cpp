/*
 * Steps the language setting round a ring made of the system's choice and the shipped languages.
 * Nothing is cached: Change and Refresh both read the store, so Set comes before Refresh.
 */
#include "game/ui/LanguageRow.h"

#include "engine/i18n/Languages.h"
#include "engine/i18n/Translate.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/ui/UiActions.h"

namespace {
// "" (the system's), then the shipped languages in their table's order.
int IndexOf(const std::string& setting) {
    // Shifted by one because place 0 is the system's.
    for (std::size_t i = 0; i < dl::i18n::kShipped.size(); ++i)
        if (dl::i18n::kShipped[i].code == setting) return static_cast<int>(i) + 1;
    return 0;  // the system's, or a code this version does not ship
}
}  // namespace

void LanguageRow::Wake() {
    dl::UiActions::Register("LanguageRow.Previous", [this] { Change(-1); }, this);
    dl::UiActions::Register("LanguageRow.Next", [this] { Change(1); }, this);
}

std::string LanguageRow::Shown(const std::string& setting) {
    // An unknown code reads as "System", matching its place 0 in IndexOf.
    if (const dl::i18n::Language* l = dl::i18n::FindShipped(setting)) return std::string(l->name);
    return dl::i18n::TrLater("System");
}

void LanguageRow::Change(int direction) {
    dl::PlayerSettings s = dl::PlayerSettingsStore::Get();
    const int count = static_cast<int>(dl::i18n::kShipped.size()) + 1;
    // C++ keeps the sign in %, hence the added count: with 5 languages, -1 becomes 5, the last
    // one, and 6 becomes 0.
    const int next = ((IndexOf(s.language) + direction) % count + count) % count;
    s.language = next == 0 ? std::string() : std::string(dl::i18n::kShipped[next - 1].code);
    dl::PlayerSettingsStore::Set(s);
    Refresh();
}

void LanguageRow::Refresh() {
    if (dl::Text* t = valueText.Get()) t->SetText(Shown(dl::PlayerSettingsStore::Get().language));
}
