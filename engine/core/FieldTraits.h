// How each kind of component field reads from template JSON and copies between
// components. Other modules add their own kinds by specialising FieldTraits.
// References to objects are written in templates as paths inside the template
// ("" is its root, "Body/Wheel FL" a descendant) and resolved after the whole
// tree is built; copies of a live tree remap them through a RemapTable.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace dl {

class SceneObject;
class Component;

struct ReadContext {
    SceneObject* root = nullptr;  // the instance's root object
    std::string file;             // template file, for messages
    std::vector<std::function<void()>> fixups;  // run once the tree is complete
    // Finds an object by its path inside the instance; null when there is none.
    SceneObject* Resolve(const std::string& path) const;
};

using RemapTable = std::unordered_map<const EngineObject*, EngineObject*>;

template <class M, class Enable = void>
struct FieldTraits;

namespace field_detail {
bool ReadFloats(const nlohmann::json& j, float* out, int count, std::string& error);
const char* JsonKind(const nlohmann::json& j);
void ReportMissingPath(const ReadContext& ctx, const std::string& path);
}  // namespace field_detail

template <>
struct FieldTraits<bool> {
    static bool Read(bool& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (!j.is_boolean()) { err = std::string("expected true or false, got ") + field_detail::JsonKind(j); return false; }
        v = j.get<bool>();
        return true;
    }
    static void Copy(bool& to, const bool& from, const RemapTable&) { to = from; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static bool Read(M& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (!j.is_number_integer()) { err = std::string("expected an integer, got ") + field_detail::JsonKind(j); return false; }
        v = j.get<M>();
        return true;
    }
    static void Copy(M& to, const M& from, const RemapTable&) { to = from; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
    static bool Read(M& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (!j.is_number_integer()) { err = std::string("expected an integer, got ") + field_detail::JsonKind(j); return false; }
        v = static_cast<M>(j.get<int>());
        return true;
    }
    static void Copy(M& to, const M& from, const RemapTable&) { to = from; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static bool Read(M& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (!j.is_number()) { err = std::string("expected a number, got ") + field_detail::JsonKind(j); return false; }
        v = j.get<M>();
        return true;
    }
    static void Copy(M& to, const M& from, const RemapTable&) { to = from; }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(std::string& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        if (!j.is_string()) { err = std::string("expected a string, got ") + field_detail::JsonKind(j); return false; }
        v = j.get<std::string>();
        return true;
    }
    static void Copy(std::string& to, const std::string& from, const RemapTable&) { to = from; }
};

template <>
struct FieldTraits<Vec2> {
    static bool Read(Vec2& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        return field_detail::ReadFloats(j, &v.x, 2, err);
    }
    static void Copy(Vec2& to, const Vec2& from, const RemapTable&) { to = from; }
};
template <>
struct FieldTraits<Vec3> {
    static bool Read(Vec3& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        return field_detail::ReadFloats(j, &v.x, 3, err);
    }
    static void Copy(Vec3& to, const Vec3& from, const RemapTable&) { to = from; }
};
template <>
struct FieldTraits<Vec4> {
    static bool Read(Vec4& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        return field_detail::ReadFloats(j, &v.x, 4, err);
    }
    static void Copy(Vec4& to, const Vec4& from, const RemapTable&) { to = from; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static bool Read(Color& v, const nlohmann::json& j, ReadContext&, std::string& err);
    static void Copy(Color& to, const Color& from, const RemapTable&) { to = from; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx, std::string& err);
    static void Copy(Ref<T>& to, const Ref<T>& from, const RemapTable& remap) {
        T* target = from.Get();
        if (!target) { to = from; return; }
        auto it = remap.find(target);
        to = it != remap.end() ? Ref<T>(static_cast<T*>(it->second)) : from;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static bool Read(std::vector<E>& v, const nlohmann::json& j, ReadContext& ctx, std::string& err) {
        if (!j.is_array()) { err = std::string("expected an array, got ") + field_detail::JsonKind(j); return false; }
        v.clear();
        v.resize(j.size());  // sized once: deferred reference fixups hold element addresses
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldTraits<E>::Read(v[i], j[i], ctx, err)) {
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        return true;
    }
    static void Copy(std::vector<E>& to, const std::vector<E>& from, const RemapTable& remap) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldTraits<E>::Copy(to[i], from[i], remap);
    }
};

}  // namespace dl

#include "engine/core/SceneObject.h"

namespace dl {

template <class T>
bool FieldTraits<Ref<T>>::Read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx, std::string& err) {
    if (j.is_null()) { v.Reset(); return true; }
    if (!j.is_string()) { err = std::string("expected a path inside the template, got ") + field_detail::JsonKind(j); return false; }
    std::string path = j.get<std::string>();
    // Resolution waits for the whole tree; a path that names nothing is an error then.
    Ref<T>* slot = &v;
    ReadContext* context = &ctx;
    ctx.fixups.push_back([slot, path, context] {
        SceneObject* target = context->Resolve(path);
        if (!target) {
            field_detail::ReportMissingPath(*context, path);
            slot->Reset();
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            *slot = Ref<T>(target);
        } else {
            *slot = Ref<T>(target->GetComponent<T>());
        }
    });
    return true;
}

}  // namespace dl
