// Component types and their designer-settable fields, registered once by name so
// that templates can build components and copies can duplicate them without any
// per-class code. A field is a member pointer; its C++ type decides how it reads
// from JSON and how it is copied (references into a copied tree are remapped).
//
//   Register<CoinSpin>("CoinSpin").Field("speed", &CoinSpin::speed).Field("target", &CoinSpin::target);
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace dl {

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the component; false with `error` set on a bad value.
    std::function<bool(Component&, const nlohmann::json&, ReadContext&, std::string& error)> read;
    std::function<void(Component& to, const Component& from, const RemapTable&)> copy;
    // The field's value taken out of a component, and put into another: templates
    // keep what they read this way (a field naming objects is not taken out).
    std::function<std::shared_ptr<const void>(const Component&)> take;
    std::function<void(Component&, const void* value)> put;
    std::type_index valueType{typeid(void)};
};

struct ComponentTypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view field) const;
};

class ComponentRegistry {
public:
    template <class T>
    class Builder {
    public:
        explicit Builder(ComponentTypeInfo& info) : info_(info) {}
        template <class M>
        Builder& Field(std::string name, M T::*member) {
            FieldInfo f;
            f.name = std::move(name);
            f.read = [member](Component& c, const nlohmann::json& j, ReadContext& ctx, std::string& err) {
                return FieldTraits<M>::Read(static_cast<T&>(c).*member, j, ctx, err);
            };
            f.copy = [member](Component& to, const Component& from, const RemapTable& remap) {
                FieldTraits<M>::Copy(static_cast<T&>(to).*member, static_cast<const T&>(from).*member, remap);
            };
            f.take = [member](const Component& c) -> std::shared_ptr<const void> {
                return std::make_shared<const M>(static_cast<const T&>(c).*member);
            };
            f.put = [member](Component& c, const void* value) { static_cast<T&>(c).*member = *static_cast<const M*>(value); };
            f.valueType = std::type_index(typeid(M));
            info_.fields.push_back(std::move(f));
            return *this;
        }

    private:
        ComponentTypeInfo& info_;
    };

    // Registering a name twice replaces the earlier entry (tests re-register freely).
    template <class T>
    static Builder<T> Register(std::string name) {
        auto info = std::make_unique<ComponentTypeInfo>();
        info->name = name;
        info->type = std::type_index(typeid(T));
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        ComponentTypeInfo& ref = Store(std::move(info));
        return Builder<T>(ref);
    }

    static const ComponentTypeInfo* Find(std::string_view name);
    static const ComponentTypeInfo* Find(std::type_index type);

private:
    static ComponentTypeInfo& Store(std::unique_ptr<ComponentTypeInfo> info);
};

}  // namespace dl
