// Operations that buttons and toggles are bound to by name ("UIHandler.NextLevel",
// "GameControlUI.PressedLeftButton", "GarageUI.SelectCarPreview(4)"). The game registers
// its operations once; widgets and the headless input script's `press` verb invoke
// them by name. Unknown names and wrong arguments log an error and return false.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace dl {

class EngineObject;

class UiActions {
public:
    using Action = std::function<void()>;
    using BoolAction = std::function<void(bool)>;
    using IntAction = std::function<void(int)>;

    // Registering a name again replaces the earlier operation, whatever its kind.
    // With an owner, the operation lapses when the owner is destroyed: invoking it then
    // logs an error and returns false instead of calling into a dead object.
    static void Register(std::string name, Action action, EngineObject* owner = nullptr);
    static void RegisterBool(std::string name, BoolAction action, EngineObject* owner = nullptr);
    static void RegisterInt(std::string name, IntAction action, EngineObject* owner = nullptr);
    static void Unregister(std::string_view name);
    static bool Has(std::string_view name);

    // A binding is "Name" or "Name(argument)", the argument an integer or true/false.
    // An operation registered with an argument needs one; one without takes none.
    static bool Invoke(std::string_view binding);
    static bool InvokeBool(std::string_view name, bool value);
    static bool InvokeInt(std::string_view name, int value);
    // A toggle's binding: an argument written in the binding wins; otherwise a bool
    // operation gets `value` and a plain one is called without it.
    static bool InvokeWithValue(std::string_view binding, bool value);
    static void Clear();
};

}  // namespace dl
