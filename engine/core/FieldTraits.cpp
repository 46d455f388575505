/*
 * Turns template JSON into field values and explains in words why a value is refused. The float
 * and colour readers return false with a message in the error argument. Object paths are resolved
 * later, by the fixups queued while reading, so a missing one goes to the log instead.
 */
#include "engine/core/FieldTraits.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace dl {

// Needs the finished tree, because FindChild can only find children that already exist. An empty
// path and "." both mean the root.
SceneObject* ReadContext::Resolve(const std::string& path) const {
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    return root->FindChild(path);
}

namespace field_detail {

const char* JsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

// An array must have exactly count numbers, while an object may name only some members: {"y": 2}
// changes y and keeps the rest. Values are stored as they are read, so a failure part way leaves
// the earlier ones changed. The names table limits count to 4.
bool ReadFloats(const nlohmann::json& j, float* out, int count, std::string& error) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != count) {
            error = "expected " + std::to_string(count) + " numbers, got " + std::to_string(j.size());
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!j[i].is_number()) { error = "expected numbers"; return false; }
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = j.find(names[i]);
            if (it == j.end()) continue;  // missing members keep their value
            if (!it->is_number()) { error = std::string("member ") + names[i] + " is not a number"; return false; }
            out[i] = it->get<float>();
        }
        return true;
    }
    error = std::string("expected an array of ") + std::to_string(count) + " numbers, got " + JsonKind(j);
    return false;
}

// Runs from a fixup, after Read has already returned true, so the log is the only place left to
// report to.
void ReportMissingPath(const ReadContext& ctx, const std::string& path) {
    Log::Error("template " + ctx.file + ": no object at path \"" + path + "\"");
}

}  // namespace field_detail

bool FieldTraits<Color>::Read(Color& v, const nlohmann::json& j, ReadContext&, std::string& err) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            err = "expected a colour as #rrggbb or #rrggbbaa";
            return false;
        }
        // Alpha starts at 1 and stays there for the seven-character form, which has only three
        // pairs.
        float c[4] = {1, 1, 1, 1};
        // Pair i sits at characters i*2+1 and i*2+2, after the '#'. In "#ff8000", i = 1 reads '8'
        // and '0', giving 8*16+0 = 128, stored as 128/255, about 0.5.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            unsigned value = 0;
            for (int k = 1; k <= 2; ++k) {
                char ch = s[i * 2 + k];
                int d = (ch >= '0' && ch <= '9') ? ch - '0'
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
                if (d < 0) { err = "bad hex digit in colour"; return false; }
                value = value * 16 + unsigned(d);
            }
            c[i] = float(value) / 255.0f;
        }
        // The target is assigned only once every digit has been accepted, so a bad colour leaves
        // the field as it was.
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) { err = "expected numbers in colour"; return false; }
            // Numbers are taken as they stand, with no scaling or clamping; a three-element array
            // keeps alpha at 1.
            c[i] = j[i].get<float>();
        }
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    err = std::string("expected a colour, got ") + field_detail::JsonKind(j);
    return false;
}

}  // namespace dl
