/*
 * Keeps one table from names to callables and runs them on request. A binding text goes through
 * Dispatch: Parse splits off the argument, Lookup finds a live entry, and Call checks the argument
 * against the kind of callable before running it. InvokeBool and InvokeInt already have a typed
 * argument and skip Parse. Each stage logs its own reason and returns false, so a true result
 * means that the name and argument were accepted.
 */
#include "engine/ui/UiActions.h"

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace dl {
namespace {

// `owned` is stored apart from `owner` because a reference to a destroyed object reads as empty,
// just as if no owner had been given. Only the two together tell a lapsed operation from one
// without an owner.
struct Entry {
    std::variant<UiActions::Action, UiActions::BoolAction, UiActions::IntAction> call;
    bool owned = false;
    Ref<EngineObject> owner;
};

// Entries are shared so an operation that re-registers or unregisters itself while
// running keeps its own callable alive; copying the pointer allocates nothing.
using Table = std::map<std::string, std::shared_ptr<const Entry>, std::less<>>;
// The table is created on first use, so registering does not depend on the order in which globals
// are initialised.
Table& T() {
    static Table table;
    return table;
}

void Put(std::string name, Entry entry) {
    T()[std::move(name)] = std::make_shared<const Entry>(std::move(entry));
}

struct Argument {
    enum class Kind { None, Int, Bool } kind = Kind::None;
    int intValue = 0;
    bool boolValue = false;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits "Name(arg)"; false with the reason logged when the text is not a binding.
bool Parse(std::string_view binding, std::string_view& name, Argument& arg) {
    binding = Trim(binding);
    auto open = binding.find('(');
    if (open == std::string_view::npos) {
        name = binding;
    } else {
        name = Trim(binding.substr(0, open));
        if (binding.back() != ')') {
            Log::Error("UI operation binding \"" + std::string(binding) + "\" has no closing ')'");
            return false;
        }
        // For "Pick(4)", open is 4 and the size is 7, so this takes one character from index 5.
        // "Pick()" leaves nothing and counts as having no argument.
        std::string_view inner = Trim(binding.substr(open + 1, binding.size() - open - 2));
        if (inner == "true" || inner == "false") {
            arg.kind = Argument::Kind::Bool;
            arg.boolValue = inner == "true";
        } else if (!inner.empty()) {
            int v = 0;
            auto [end, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), v);
            // The number must use up the whole text: "4x" stops early and is refused, as are "+4"
            // and values too large for an int.
            if (ec != std::errc() || end != inner.data() + inner.size()) {
                Log::Error("UI operation binding \"" + std::string(binding) +
                           "\": the argument must be an integer or true/false");
                return false;
            }
            arg.kind = Argument::Kind::Int;
            arg.intValue = v;
        }
    }
    if (name.empty()) {
        Log::Error("UI operation binding \"" + std::string(binding) + "\" names no operation");
        return false;
    }
    return true;
}

std::shared_ptr<const Entry> Lookup(std::string_view name) {
    // std::less<> lets the map be searched by string_view without building a string.
    auto it = T().find(name);
    if (it == T().end()) {
        Log::Error("no UI operation \"" + std::string(name) + "\"");
        return nullptr;
    }
    std::shared_ptr<const Entry> e = it->second;
    if (e->owned && !e->owner) {
        Log::Error("UI operation \"" + std::string(name) + "\" belongs to an object that no longer exists");
        // The dead entry is removed, so the next call reports an unknown operation instead.
        T().erase(it);
        return nullptr;
    }
    return e;
}

bool Call(std::string_view name, const Entry& e, const Argument& arg, std::optional<bool> widgetValue) {
    if (auto* plain = std::get_if<UiActions::Action>(&e.call)) {
        if (arg.kind != Argument::Kind::None) {
            Log::Error("UI operation \"" + std::string(name) + "\" takes no argument");
            return false;
        }
        // An empty callable is skipped but still counts as a successful call.
        if (*plain) (*plain)();
        return true;
    }
    if (auto* withBool = std::get_if<UiActions::BoolAction>(&e.call)) {
        bool v;
        // A written argument comes first: "Mute(false)" passes false even when the toggle has just
        // gone on. "Mute(1)" is refused, since integers are not converted to bool.
        if (arg.kind == Argument::Kind::Bool) v = arg.boolValue;
        else if (arg.kind == Argument::Kind::None && widgetValue) v = *widgetValue;
        else {
            Log::Error("UI operation \"" + std::string(name) + "\" needs a true/false argument");
            return false;
        }
        if (*withBool) (*withBool)(v);
        return true;
    }
    // The widget's value is not used here, so a toggle bound to an integer operation must write
    // the number in its binding.
    auto& withInt = std::get<UiActions::IntAction>(e.call);
    if (arg.kind != Argument::Kind::Int) {
        Log::Error("UI operation \"" + std::string(name) + "\" needs an integer argument");
        return false;
    }
    if (withInt) withInt(arg.intValue);
    return true;
}

// `name` is a view into `binding`, not a copy.
bool Dispatch(std::string_view binding, std::optional<bool> widgetValue) {
    std::string_view name;
    Argument arg;
    if (!Parse(binding, name, arg)) return false;
    std::shared_ptr<const Entry> e = Lookup(name);
    return e && Call(name, *e, arg, widgetValue);
}

Entry Make(auto action, EngineObject* owner) {
    Entry e;
    e.call = std::move(action);
    // Must be set from the pointer given at registration, because the reference may read as empty
    // later.
    e.owned = owner != nullptr;
    e.owner = Ref<EngineObject>(owner);
    return e;
}

}  // namespace

void UiActions::Register(std::string name, Action action, EngineObject* owner) {
    Put(std::move(name), Make(std::move(action), owner));
}
void UiActions::RegisterBool(std::string name, BoolAction action, EngineObject* owner) {
    Put(std::move(name), Make(std::move(action), owner));
}
void UiActions::RegisterInt(std::string name, IntAction action, EngineObject* owner) {
    Put(std::move(name), Make(std::move(action), owner));
}

void UiActions::Unregister(std::string_view name) {
    if (auto it = T().find(name); it != T().end()) T().erase(it);
}

bool UiActions::Has(std::string_view name) {
    auto it = T().find(name);
    // Gives the same answer as Lookup about a lapsed owner, but logs nothing and leaves the entry
    // in place.
    return it != T().end() && (!it->second->owned || it->second->owner);
}

bool UiActions::Invoke(std::string_view binding) { return Dispatch(binding, std::nullopt); }

// The name is used exactly as given, neither trimmed nor parsed: "Mute(true)" would be searched
// for as a whole name.
bool UiActions::InvokeBool(std::string_view name, bool value) {
    Argument arg;
    arg.kind = Argument::Kind::Bool;
    arg.boolValue = value;
    std::shared_ptr<const Entry> e = Lookup(name);
    return e && Call(name, *e, arg, std::nullopt);
}

bool UiActions::InvokeInt(std::string_view name, int value) {
    Argument arg;
    arg.kind = Argument::Kind::Int;
    arg.intValue = value;
    std::shared_ptr<const Entry> e = Lookup(name);
    return e && Call(name, *e, arg, std::nullopt);
}

bool UiActions::InvokeWithValue(std::string_view binding, bool value) { return Dispatch(binding, value); }

void UiActions::Clear() { T().clear(); }

}  // namespace dl
