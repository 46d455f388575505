// Fuzz target for template files: any text either parses or is refused with a
// reason, and a template that parses can be built into a world and torn down, its
// placements of "Inner" with their overrides and children included.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/EngineContext.h"
#include "engine/core/World.h"

namespace {
class Probe : public dl::Component {
public:
    float speed = 1;
    int count = 0;
    bool on = false;
    std::string label;
    dl::Vec3 offset;
    dl::Color tint;
    dl::Ref<dl::SceneObject> target;
    std::vector<dl::Ref<Probe>> others;
    dl::TemplateRef spawn;
};

bool Setup() {
    dl::Log::SetEchoToStderr(false);
    dl::ComponentRegistry::Register<Probe>("Probe")
        .Field("speed", &Probe::speed)
        .Field("count", &Probe::count)
        .Field("on", &Probe::on)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("tint", &Probe::tint)
        .Field("target", &Probe::target)
        .Field("others", &Probe::others)
        .Field("spawn", &Probe::spawn);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = Setup();
    (void)ready;
    dl::EngineContext context;  // each input a run of its own: parsing makes components too
    std::string error;
    auto t = dl::TemplateLibrary::Parse("fuzz", std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!t) {
        if (error.empty()) std::abort();
        return 0;
    }
    // Placed templates are looked up in a folder that does not exist, so they fail to
    // load, except "Inner", made here, which overrides and added children can reach.
    dl::World world("/nonexistent-driftline-content");
    std::string innerError;
    world.Templates().Add(dl::TemplateLibrary::Parse(
        "Inner", R"({"components": [{"type": "Probe", "fields": {"target": "Arm"}}],
                     "children": [{"name": "Arm", "components": [{"type": "Probe"}]}]})",
        "Inner.json", innerError));
    if (dl::SceneObject* o = world.Instantiate(*t, {}, dl::Quat::Identity())) {
        world.Copy(*o, {1, 0, 0}, dl::Quat::Identity());
        world.Step(1.0f / 60.0f);
    }
    return 0;
}
