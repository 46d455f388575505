// How the UI's choice fields read from templates: by name ("filled", "radial360",
// "middleCenter", "leftToRight"; case-insensitive) or by number. Values outside the
// choice are refused with the list of names, so a typo cannot draw something odd.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/FieldTraits.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLayout.h"

namespace dl {
namespace ui_fields {

bool SameName(std::string_view a, std::string_view b);

// Writes `v` only on success; on failure it keeps its earlier value and `err` holds the message.
template <class E, size_t N>
bool ReadChoice(E& v, const nlohmann::json& j, const std::array<const char*, N>& names, std::string& err) {
    // The range is checked before the cast, so no value outside the list reaches the enum. A
    // number written as 1.0 is not an integer here and is refused.
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        if (n >= 0 && n < static_cast<long long>(N)) { v = static_cast<E>(n); return true; }
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (size_t i = 0; i < N; ++i)
            if (SameName(s, names[i])) { v = static_cast<E>(i); return true; }
    }
    // For the image types and the input "round" this reads: expected one of simple, filled, sliced
    // (or 0 to 2), got "round".
    err = "expected one of";
    for (size_t i = 0; i < N; ++i) err += std::string(i ? ", " : " ") + names[i];
    err += std::string(" (or 0 to ") + std::to_string(N - 1) + "), got " + j.dump();
    return false;
}

// A name's position in these lists becomes the enum value, so each list must follow its enum's
// order. For instance, "middleRight" is at index 5, as MiddleRight is in TextAlignment. Inserting
// a name in the middle also shifts the numbers that templates may use.
inline constexpr std::array<const char*, 3> kImageTypes{"simple", "filled", "sliced"};
inline constexpr std::array<const char*, 3> kFillMethods{"horizontal", "vertical", "radial360"};
inline constexpr std::array<const char*, 9> kAlignments{"upperLeft", "upperCenter", "upperRight",
                                                         "middleLeft", "middleCenter", "middleRight",
                                                         "lowerLeft", "lowerCenter", "lowerRight"};
inline constexpr std::array<const char*, 4> kDirections{"leftToRight", "rightToLeft", "bottomToTop", "topToBottom"};

}  // namespace ui_fields

// Copy ignores the remap table, since an enum value refers to no object.
#define DL_UI_CHOICE_FIELD(Enum, names)                                                              \
    template <>                                                                                      \
    struct FieldTraits<Enum> {                                                                       \
        static bool Read(Enum& v, const nlohmann::json& j, ReadContext&, std::string& err) {         \
            return ui_fields::ReadChoice(v, j, names, err);                                          \
        }                                                                                            \
        static void Copy(Enum& to, const Enum& from, const RemapTable&) { to = from; }               \
    };

// These specialisations must be seen before code that uses FieldTraits for the same enums. A new
// choice field needs a name list above and a line here.
DL_UI_CHOICE_FIELD(ImageType, ui_fields::kImageTypes)
DL_UI_CHOICE_FIELD(FillMethod, ui_fields::kFillMethods)
DL_UI_CHOICE_FIELD(TextAlignment, ui_fields::kAlignments)
DL_UI_CHOICE_FIELD(SliderDirection, ui_fields::kDirections)
#undef DL_UI_CHOICE_FIELD

}  // namespace dl
