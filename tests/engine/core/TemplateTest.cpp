// Templates: loading, references inside a template, placed templates, copies of
// live trees, and the messages a broken template gives.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "tests/support/FakeContentArrival.h"

using namespace dl;

// A field kind that counts how often a template value is read from JSON.
struct Counted {
    int value = 0;
    // Shared by all instances, so it counts reads across every template and test; a test that
    // checks it has to set it to zero first.
    static inline int reads = 0;
};
namespace dl {
// A specialization has to stand in the namespace of its template and come before the first use,
// here the registration of the "counted" field below.
template <>
struct FieldTraits<Counted> {
    static bool Read(Counted& v, const nlohmann::json& j, ReadContext&, std::string& err) {
        ++Counted::reads;
        // Refuses 2.5 and "7" alike, before get<int> could cut the fraction off or throw. The
        // count has gone up by then, so a failed read counts too.
        if (!j.is_number_integer()) { err = "expected an integer"; return false; }
        v.value = j.get<int>();
        return true;
    }
    // Plain assignment is enough, since the value holds no reference to remap. It leaves reads
    // alone, which is what separates placing a template from parsing it.
    static void Copy(Counted& to, const Counted& from, const RemapTable&) { to = from; }
};
}  // namespace dl

namespace {
class Wheel : public Component {
public:
    float radius = 0.3f;
    // -1 means never woken, 0 woken with an empty hub, 1 woken with the hub already set.
    int wokenWithTarget = -1;
    Ref<SceneObject> hub;
    void Wake() override { wokenWithTarget = hub ? 1 : 0; }
};

// Has one field for each kind of value the tests read: numbers, a flag, text, a vector, a colour,
// references to an object and to a component, a list of references, a template's name and a
// counted value.
class CarBody : public Component {
public:
    float MaxSpeed = 15;
    bool monster = false;
    std::string label = "car";
    Vec3 offset{};
    Color tint{1, 1, 1, 1};
    Ref<SceneObject> body;
    Ref<Wheel> frontWheel;
    std::vector<Ref<SceneObject>> wheels;
    TemplateRef upgrade;
    Counted counted;
};

// Files use the names given here, "TestWheel" and "TestCarBody", not the class names. SetUp runs
// this before each test, so registering the same type again must be accepted. A member left out,
// such as wokenWithTarget, cannot be set from a file.
void RegisterTestTypes() {
    ComponentRegistry::Register<Wheel>("TestWheel").Field("radius", &Wheel::radius).Field("hub", &Wheel::hub);
    ComponentRegistry::Register<CarBody>("TestCarBody")
        .Field("MaxSpeed", &CarBody::MaxSpeed)
        .Field("monster", &CarBody::monster)
        .Field("label", &CarBody::label)
        .Field("offset", &CarBody::offset)
        .Field("tint", &CarBody::tint)
        .Field("body", &CarBody::body)
        .Field("frontWheel", &CarBody::frontWheel)
        .Field("wheels", &CarBody::wheels)
        .Field("upgrade", &CarBody::upgrade)
        .Field("counted", &CarBody::counted);
}

// Paths start at the template's root, not at the object that holds them: the wheel's hub "Body" is
// the root's child Body, although the wheel itself sits below it. frontWheel names an object, and
// the reference takes the Wheel found on it. FR has no Wheel and is hidden, which the tests use to
// check lookups of inactive objects.
const char* kCar = R"({
  "name": "Car", "tag": "car",
  "components": [{"type": "TestCarBody", "fields": {
      "MaxSpeed": 20, "monster": true, "label": "red", "offset": [1, 2, 3], "tint": "#ff000080",
      "body": "Body", "frontWheel": "Body/FL", "wheels": ["Body/FL", "Body/FR"], "upgrade": "Upgrade1"}}],
  "children": [
    {"name": "Body", "position": [0, 0.5, 0], "children": [
      {"name": "FL", "position": [-1, 0, 1], "components": [{"type": "TestWheel", "fields": {"hub": "Body"}}]},
      {"name": "FR", "position": [1, 0, 1], "active": false}
    ]}
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // Named by process, not by test, so TearDown must empty it or one test's files would show
        // up in the next.
        folder = std::filesystem::temp_directory_path() / ("dl_templates_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "templates");
        Write("Car", kCar);
        world = std::make_unique<World>(folder.string());
        // Keeps errors alone, not infos or warnings. It captures the fixture, so TearDown has to
        // remove it before the fixture is gone.
        token = Log::AddListener([this](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
        Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        Log::RemoveListener(token);
        Log::SetEchoToStderr(true);
        world.reset();
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next Instantiate. An existing file is replaced.
        std::ofstream(folder / "templates" / (name + ".json")) << text;
    }
    std::filesystem::path folder;
    std::unique_ptr<World> world;
    std::vector<std::string> errors;
    int token = 0;
};
}  // namespace

TEST_F(TemplateTest, InstantiateSetsFieldsAndResolvesPaths) {
    // FL lies at (-1, 0.5, 1) from the root. A turn of 90 degrees about y points its z of 1 along
    // the world's x, so with the root at x 5 the wheel stands at x 6, as checked below.
    SceneObject* car = world->Instantiate("Car", {5, 0, 0}, Quat::Euler(0, 90, 0));
    ASSERT_NE(car, nullptr);
    auto* c = car->GetComponent<CarBody>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->MaxSpeed, 20);
    EXPECT_TRUE(c->monster);
    EXPECT_EQ(c->label, "red");
    EXPECT_EQ(c->offset, (Vec3{1, 2, 3}));
    // The last two digits of "#ff000080" are the alpha: hex 80 is 128, or about 0.502 of 255.
    EXPECT_NEAR(c->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(c->body.Get(), car->FindChild("Body"));
    EXPECT_EQ(c->frontWheel.Get(), car->FindChild("Body/FL")->GetComponent<Wheel>());
    ASSERT_EQ(c->wheels.size(), 2u);
    EXPECT_EQ(c->wheels[1].Get(), car->FindChild("Body/FR"));
    // The reference keeps just a name. No Upgrade1 file exists here, and the error check at the
    // end shows that loading the car does not ask for one.
    EXPECT_EQ(c->upgrade.name, "Upgrade1");
    EXPECT_EQ(car->Tag(), "car");
    EXPECT_FALSE(car->FindChild("Body/FR")->ActiveSelf());
    // Root placed at the given pose; children keep their local offsets.
    EXPECT_NEAR(car->FindChild("Body/FL")->transform.Position().x, 5 + 1, 1e-4);
    // Wake ran after references were resolved.
    EXPECT_EQ(car->FindChild("Body/FL")->GetComponent<Wheel>()->wokenWithTarget, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TemplateTest, CopyRemapsReferencesInsideTheTree) {
    SceneObject* outside = world->CreateObject("outside");
    SceneObject* car = world->Instantiate("Car", {}, Quat::Identity());
    // Becomes wheels[2], after the two from the template, and points at an object that is not part
    // of the car.
    car->GetComponent<CarBody>()->wheels.emplace_back(outside);
    // The template says 20, so a copy made from the file instead of the live object would show.
    car->GetComponent<CarBody>()->MaxSpeed = 33;

    SceneObject* copy = world->Copy(*car, {0, 0, 10}, Quat::Identity());
    auto* c = copy->GetComponent<CarBody>();
    EXPECT_EQ(c->MaxSpeed, 33) << "live values are copied, not template values";
    EXPECT_EQ(c->body.Get(), copy->FindChild("Body"));
    EXPECT_EQ(c->frontWheel.Get(), copy->FindChild("Body/FL")->GetComponent<Wheel>());
    EXPECT_EQ(c->wheels[0].Get(), copy->FindChild("Body/FL"));
    EXPECT_EQ(c->wheels[2].Get(), outside) << "references leaving the tree stay as they are";
    // The hub lies in a component further down the tree, so remapping has to reach every copied
    // object, not just the root.
    EXPECT_EQ(copy->FindChild("Body/FL")->GetComponent<Wheel>()->hub.Get(), copy->FindChild("Body"));
    EXPECT_FALSE(copy->FindChild("Body/FR")->ActiveSelf());
    EXPECT_NEAR(copy->transform.Position().z, 10, 1e-5);
}

TEST_F(TemplateTest, CopyPlacedInsideItsOriginalIsCopiedOnce) {
    SceneObject* car = world->Instantiate("Car", {}, Quat::Identity());
    // Car, Body, FL and FR are four objects, so one copy must bring them to eight.
    const int before = static_cast<int>(world->Objects().size());
    // The new parent is itself part of the tree being copied. A walk that read the children of
    // Body after the copy was hung there would copy the copy as well.
    SceneObject* copy = world->Copy(*car, {}, Quat::Identity(), car->FindChild("Body"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<int>(world->Objects().size()), before * 2);
    EXPECT_EQ(copy->Parent(), car->FindChild("Body"));
    EXPECT_EQ(copy->FindChild("Body/Car"), nullptr) << "the copy holds no copy of itself";
}

TEST_F(TemplateTest, PlacedTemplatesTakeOverrides) {
    Write("Track", R"({"name": "Track", "children": [
        {"template": "Car", "name": "Player", "position": [0, 0, 7]},
        {"template": "Car", "tag": "other"}]})");
    SceneObject* track = world->Instantiate("Track", {}, Quat::Identity());
    ASSERT_NE(track, nullptr);
    // The second car gives no name of its own and keeps "Car", so it is reached by its index
    // below.
    ASSERT_EQ(track->ChildCount(), 2);
    SceneObject* player = track->FindChild("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->transform.Position().z, 7, 1e-5);
    // The placing node gives no tag for this one, so the placed template's tag stays.
    EXPECT_EQ(player->Tag(), "car");
    EXPECT_EQ(track->Child(1)->Tag(), "other");
    // The placed car's own paths resolve inside the placed car.
    EXPECT_EQ(player->GetComponent<CarBody>()->body.Get(), player->FindChild("Body"));
    // Background loading reads each placed template once, however often it is placed.
    std::vector<std::string> includes;
    TemplateLibrary::CollectIncludes(world->Templates().Load("Track")->root, includes);
    // Car is placed twice but listed once.
    EXPECT_EQ(includes, std::vector<std::string>{"Car"});
}

// A placed template's component fields can be set by the placing file; the rest
// (and every other placement) keeps the placed template's values.
TEST_F(TemplateTest, PlacedTemplatesTakeFieldOverridesAndChildren) {
    // An override's key is a component type on the placed root, or a path to an object with the
    // type as its last part: "Body/FL/TestWheel" is the TestWheel on Body/FL. Blue also gets two
    // children of its own, one of them a placed Car with its own overrides.
    Write("Grid", R"({"name": "Grid", "children": [
        {"template": "Car", "name": "Blue", "overrides": {
            "TestCarBody": {"MaxSpeed": 31, "label": "blue", "body": "Body/FL", "wheels": ["Body/FR"]},
            "Body/FL/TestWheel": {"radius": 0.45}},
         "children": [{"name": "Flag", "position": [0, 2, 0]},
                      {"template": "Car", "name": "Trailer", "overrides": {"TestCarBody": {"monster": false}}}]},
        {"template": "Car", "name": "Plain"}]})");
    SceneObject* grid = world->Instantiate("Grid", {}, Quat::Identity());
    ASSERT_NE(grid, nullptr);
    SceneObject* blue = grid->FindChild("Blue");
    ASSERT_NE(blue, nullptr);
    auto* b = blue->GetComponent<CarBody>();
    EXPECT_EQ(b->MaxSpeed, 31);
    EXPECT_EQ(b->label, "blue");
    EXPECT_TRUE(b->monster) << "fields not overridden come from the placed template";
    EXPECT_EQ(b->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(b->body.Get(), blue->FindChild("Body/FL")) << "override paths are inside the placed template";
    // The list from the override replaces the template's two wheels; it is not added to them.
    ASSERT_EQ(b->wheels.size(), 1u);
    EXPECT_EQ(b->wheels[0].Get(), blue->FindChild("Body/FR"));
    EXPECT_EQ(b->frontWheel.Get(), blue->FindChild("Body/FL")->GetComponent<Wheel>());
    EXPECT_FLOAT_EQ(blue->FindChild("Body/FL")->GetComponent<Wheel>()->radius, 0.45f);
    // The placing node's children come after the placed template's own.
    ASSERT_EQ(blue->ChildCount(), 3);
    // Index 0 is the template's own Body; Flag and Trailer follow in the order they are written.
    EXPECT_EQ(blue->Child(1)->Name(), "Flag");
    ASSERT_NE(blue->FindChild("Trailer"), nullptr);
    EXPECT_FALSE(blue->FindChild("Trailer")->GetComponent<CarBody>()->monster);
    // Blue's label does not reach the car placed below it: overrides apply to their own placement.
    EXPECT_EQ(blue->FindChild("Trailer")->GetComponent<CarBody>()->label, "red");

    // Placed after Blue from the same template, so a value that Blue's overrides had written into
    // the shared template would show here.
    auto* plain = grid->FindChild("Plain")->GetComponent<CarBody>();
    EXPECT_EQ(plain->MaxSpeed, 20);
    EXPECT_EQ(plain->label, "red");
    EXPECT_EQ(plain->body.Get(), grid->FindChild("Plain/Body"));
    // The file gives no radius, so this is the default of the Wheel class.
    EXPECT_FLOAT_EQ(grid->FindChild("Plain/Body/FL")->GetComponent<Wheel>()->radius, 0.3f);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Field values are read once, when the file is parsed, however often it is placed.
TEST_F(TemplateTest, FieldValuesAreReadOnceWhenParsed) {
    Write("Counter", R"({"components": [{"type": "TestCarBody", "fields": {"counted": 7}}]})");
    Write("Counters", R"({"children": [{"template": "Counter"}, {"template": "Counter"},
        {"template": "Counter", "overrides": {"TestCarBody": {"counted": 9}}}]})");
    // Set to zero before the first Instantiate, because that call is what loads and parses the
    // files.
    Counted::reads = 0;
    SceneObject* first = world->Instantiate("Counters", {}, Quat::Identity());
    SceneObject* second = world->Instantiate("Counters", {}, Quat::Identity());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two calls with three placements each build six values, yet JSON is read just for the 7 in
    // Counter and the 9 in the override.
    EXPECT_EQ(Counted::reads, 2) << "one read for the template's value, one for the override's";
    // Looks at the second build, which has to get its values from what the first one parsed.
    EXPECT_EQ(second->Child(1)->GetComponent<CarBody>()->counted.value, 7);
    EXPECT_EQ(second->Child(2)->GetComponent<CarBody>()->counted.value, 9);
}

// An override the placed template cannot take is reported with the file, the
// object and the component; the rest of the level is built.
TEST_F(TemplateTest, OverrideOfAMissingComponentIsReportedAndSkipped) {
    // Car's root has no TestWheel, and there is no Body/Nope, so two of the three overrides fail;
    // the third must still be applied.
    Write("Yard", R"({"name": "Yard", "children": [
        {"template": "Car", "name": "Odd", "overrides": {"TestWheel": {"radius": 1}, "Body/Nope/TestWheel": {"radius": 2},
                                                         "TestCarBody": {"MaxSpeed": 5}}}]})");
    SceneObject* yard = world->Instantiate("Yard", {}, Quat::Identity());
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(yard->FindChild("Odd")->GetComponent<CarBody>()->MaxSpeed, 5);
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& e : errors) {
        EXPECT_NE(e.find("Yard.json"), std::string::npos) << e;
        EXPECT_NE(e.find("\"Odd\""), std::string::npos) << e;
    }
    // The errors follow the sorted keys that nlohmann::json keeps, not the order in the file:
    // "Body/Nope/TestWheel" sorts before "TestWheel".
    EXPECT_NE(errors[0].find("no object \"Body/Nope\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no TestWheel to override"), std::string::npos) << errors[1];
}

// A repeated node builds the very objects its copies written out one by one do: the
// same names, overrides, children (their own repeats made in each copy) and, to the
// bit, the same positions, which a step added up in floats would miss.
TEST_F(TemplateTest, RepeatedNodeBuildsTheRowWrittenOut) {
    // Copy number i, counted from 0, stands at position + i * step. For i = 3, y is 4.4483 - 9.6 =
    // -5.1517 and z is 0.1 + 0.9 = 1, the fourth Post written out below. The nested Flag repeats
    // inside each Post, at y 2 and 2.5.
    Write("ByRepeat", R"({"children": [{"name": "First"},
        {"template": "Car", "name": "Post", "position": [2, 4.4483, 0.1], "repeat": {"count": 10, "step": [0, -3.2, 0.3]},
         "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0], "repeat": {"count": 2, "step": [0, 0.5, 0]}}]},
        {"name": "Last"}]})");
    // Each position here is the decimal worked out by hand, so the repeat has to arrive at the
    // same float that reading that decimal gives.
    Write("ByHand", R"({"children": [{"name": "First"},
        {"template": "Car", "name": "Post", "position": [2, 4.4483, 0.1], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, 1.2483, 0.4], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -1.9517, 0.7], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -5.1517, 1], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -8.3517, 1.3], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -11.5517, 1.6], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -14.7517, 1.9], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -17.9517, 2.2], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -21.1517, 2.5], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"template": "Car", "name": "Post", "position": [2, -24.3517, 2.8], "overrides": {"TestCarBody": {"MaxSpeed": 31}},
         "children": [{"name": "Flag", "position": [0, 2, 0]}, {"name": "Flag", "position": [0, 2.5, 0]}]},
        {"name": "Last"}]})");
    SceneObject* repeated = world->Instantiate("ByRepeat", {}, Quat::Identity());
    SceneObject* written = world->Instantiate("ByHand", {}, Quat::Identity());
    ASSERT_NE(repeated, nullptr);
    ASSERT_NE(written, nullptr);
    // First, ten Posts and Last: the copies take the place of the one repeated node, between its
    // neighbours.
    ASSERT_EQ(repeated->ChildCount(), 12);
    ASSERT_EQ(written->ChildCount(), 12);
    EXPECT_EQ(repeated->Child(0)->Name(), "First");
    EXPECT_EQ(repeated->Child(11)->Name(), "Last");
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        SceneObject* a = repeated->Child(i);
        SceneObject* b = written->Child(i);
        EXPECT_EQ(a->Name(), "Post");
        const Vec3 pa = a->transform.LocalPosition(), pb = b->transform.LocalPosition();
        // Compares the bytes of the three floats, so a difference in the last bit fails, where a
        // comparison with a tolerance would let it pass.
        EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << pa.y << " " << pb.y << ", " << pa.z << " " << pb.z;
        EXPECT_EQ(a->GetComponent<CarBody>()->MaxSpeed, 31);
        EXPECT_EQ(a->GetComponent<CarBody>()->body.Get(), a->FindChild("Body")) << "each copy's paths are its own";
        // The template's Body comes first, then the two Flags.
        ASSERT_EQ(a->ChildCount(), 3);
        EXPECT_EQ(a->Child(2)->transform.LocalPosition(), (Vec3{0, 2.5f, 0}));
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TemplateTest, BrokenTemplatesNameTheFileAndTheField) {
    // Each expect text is looked for anywhere in the message. Most texts start with the path from
    // root to the faulty member, so a case checks the place as well as the reason. In the last
    // case both counts are allowed by themselves, but 10000 rows of 10000 make 100 million
    // objects, far over the limit of 200000.
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({"components": [{"type": "NoSuchType"}]})", "unknown component type \"NoSuchType\""},
        {R"({"components": [{"type": "TestCarBody", "fields": {"MaxSpeed": "fast"}}]})", "MaxSpeed: expected a number"},
        {R"({"components": [{"type": "TestCarBody", "fields": {"speed": 1}}]})", "no field \"speed\""},
        {R"({"position": [1, 2]})", "root.position: expected 3 numbers"},
        {R"({"children": [{"name": "x", "colour": 1}]})", "root/x.colour: unknown member"},
        // Overrides: the node, the component and the field are named.
        {R"({"children": [{"template": "Car", "name": "c", "overrides": {"NoSuchType": {}}}]})",
         "root/c.overrides[\"NoSuchType\"]: unknown component type \"NoSuchType\""},
        {R"({"children": [{"template": "Car", "name": "c", "overrides": {"Body/TestWheel": {"radius": "big"}}}]})",
         "root/c.overrides[\"Body/TestWheel\"] (TestWheel).radius: expected a number"},
        {R"({"children": [{"template": "Car", "name": "c", "overrides": {"TestCarBody": {"speed": 1}}}]})",
         "root/c.overrides[\"TestCarBody\"] (TestCarBody): no field \"speed\""},
        {R"({"children": [{"template": "Car", "name": "c", "overrides": {"TestCarBody": 3}}]})",
         "expected an object of fields"},
        {R"({"children": [{"name": "c", "overrides": {"TestCarBody": {}}}]})",
         "root/c.overrides: only a node that places a template takes overrides"},
        {R"({"children": [{"template": "Car", "name": "c", "components": [{"type": "TestWheel"}]}]})",
         "root/c: a placed template takes no components of its own"},
        // Repeats: the count, the step and the position they start from.
        {R"({"children": [{"name": "r", "position": [0, 0, 0], "repeat": {"count": 0, "step": [0, 0, 1]}}]})",
         "root/r.repeat.count: expected an integer from 1 to 10000"},
        {R"({"children": [{"name": "r", "position": [0, 0, 0], "repeat": {"count": 2.5, "step": [0, 0, 1]}}]})",
         "root/r.repeat.count: expected an integer"},
        {R"({"children": [{"name": "r", "position": [0, 0, 0], "repeat": {"count": 2, "step": [0, 1]}}]})",
         "root/r.repeat.step: expected an array of 3 numbers"},
        {R"({"children": [{"name": "r", "position": [0, 0, 0], "repeat": {"count": 2}}]})",
         "root/r.repeat: expected an object with \"count\" and \"step\""},
        {R"({"children": [{"name": "r", "position": [0, 0, 0], "repeat": {"count": 2, "step": [0, 0, 1], "by": 1}}]})",
         "root/r.repeat: unknown member \"by\""},
        {R"({"children": [{"name": "r", "repeat": {"count": 2, "step": [0, 0, 1]}}]})",
         "root/r.repeat: a repeated node needs a \"position\""},
        {R"({"position": [0, 0, 0], "repeat": {"count": 2, "step": [0, 0, 1]}})",
         "root.repeat: the root of a template is one object and does not repeat"},
        {R"({"children": [{"name": "rows", "position": [0, 0, 0], "repeat": {"count": 10000, "step": [0, 0, 1]},
            "children": [{"name": "r", "position": [0, 0, 0], "repeat": {"count": 10000, "step": [1, 0, 0]}}]}]})",
         "root/rows.repeat: the template would hold more than 200000 objects"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A fresh name for each case, so that nothing the library keeps about an earlier file can
        // answer for this one.
        std::string name = "Broken" + std::to_string(i++);
        Write(name, c.text);
        errors.clear();
        EXPECT_EQ(world->Instantiate(name, {}, Quat::Identity()), nullptr) << c.text;
        // Exactly one error for each file. This is an ASSERT because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(name + ".json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
    }
    errors.clear();
    // The first name would lead out of the templates folder and the second has no file; each gives
    // null and one error.
    EXPECT_EQ(world->Instantiate("../etc/passwd", {}, Quat::Identity()), nullptr);
    EXPECT_EQ(world->Instantiate("Missing", {}, Quat::Identity()), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

// Only a regular file within the cap is read: a FIFO would stall loading for
// ever, a huge file would cost its size in memory. The game goes on without it.
TEST_F(TemplateTest, OnlyRegularFilesWithinTheCapLoad) {
    const auto path = [&](const std::string& name) { return folder / "templates" / (name + ".json"); };
    Write("Huge", "{}");
    // Grows the file to one byte over the cap. The expected reason is the size, not bad JSON, so
    // the size has to be checked before the content.
    std::filesystem::resize_file(path("Huge"), TemplateLibrary::kMaxFileBytes + 1);
    std::filesystem::create_directory(path("Folder"));
    // Opening a FIFO to read normally waits for a writer, and none ever comes here: a library that
    // opened it that way would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(path("Fifo").c_str(), 0600), 0);
    // Two bytes of JSON and cap - 2 spaces make exactly the cap. JSON allows white space after the
    // value, so the file is valid.
    Write("Largest", "{}" + std::string(TemplateLibrary::kMaxFileBytes - 2, ' '));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"Huge", "is 16777217 bytes; at most 16777216 are read"},
        {"Folder", "is not a regular file"},
        {"Fifo", "is not a regular file"},
        {"Missing", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exists is true for Huge although it will not load: it does not promise that the file is
        // within the cap. The folder and the FIFO do not count as templates.
        EXPECT_EQ(world->Templates().Exists(c.name), std::string(c.name) == "Huge");
        errors.clear();
        EXPECT_EQ(world->Instantiate(c.name, {}, Quat::Identity()), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path(c.name).string() + "): cannot be read: " + c.reason), std::string::npos)
            << errors[0];
    }
    // A file at the cap is read, and the library goes on loading what it can.
    errors.clear();
    // An empty object is a valid template: each member may be left out.
    EXPECT_NE(world->Instantiate("Largest", {}, Quat::Identity()), nullptr);
    EXPECT_NE(world->Instantiate("Car", {}, Quat::Identity()), nullptr);
    EXPECT_TRUE(errors.empty());
}

// A released template is read again from its file when next asked for; what it
// places, and templates added in code (which have no file), stay.
TEST_F(TemplateTest, ReleasedTemplateIsReadAgainFromItsFile) {
    Write("Garage", R"({"name": "Garage", "children": [{"template": "Car", "name": "parked"}]})");
    // Loads Garage and, because it is placed there, Car; both are held from here on.
    ASSERT_NE(world->Instantiate("Garage", {}, Quat::Identity()), nullptr);
    std::string error;
    // Parsed from text and added by hand. "Built.json" is a mere label, and no such file is in the
    // folder.
    world->Templates().Add(TemplateLibrary::Parse("Built", R"({"name": "Built"})", "Built.json", error));
    TemplateLibrary& library = world->Templates();
    EXPECT_TRUE(library.Release("Garage"));
    EXPECT_FALSE(library.Holds("Garage"));
    EXPECT_TRUE(library.Holds("Car"));
    // Refused, since a template without a file could not be read again later.
    EXPECT_FALSE(library.Release("Built"));
    EXPECT_TRUE(library.Holds("Built"));
    // Garage is no longer held, so there is nothing to release and the answer is false.
    EXPECT_FALSE(library.Release("Garage"));

    // A new name in the file tells a fresh read from an answer out of memory, which would still
    // say "Garage".
    Write("Garage", R"({"name": "Workshop"})");
    SceneObject* again = world->Instantiate("Garage", {}, Quat::Identity());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Name(), "Workshop");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TemplateTest, AFileOnItsWayIsNoFailureAndLoadsOnceItIsHere) {
    dltest::FakeContentArrival arrival;
    // The entry leaves out the content folder, while Hurry below passes on the file's full path.
    arrival.coming = {"/templates/Later.json"};
    TemplateLibrary& library = world->Templates();
    // Null here means not yet: no error is logged and no problem is noted, so callers have to ask
    // Arrival to tell this from a real failure.
    EXPECT_EQ(library.Load("Later"), nullptr);
    EXPECT_TRUE(library.Arrival("Later").coming);
    EXPECT_EQ(library.Problem("Later"), "") << "not kept as a failure";
    EXPECT_FALSE(library.Arrival("Car").coming) << "a file that is not on its way";
    EXPECT_FALSE(library.Arrival("../Later").coming) << "no template's name";
    library.Hurry("Later");
    // Hurry turns the template's name into the path of its file before asking for it.
    EXPECT_EQ(arrival.hurried, std::vector<std::string>{folder.string() + "/templates/Later.json"});
    EXPECT_TRUE(errors.empty());

    Write("Later", R"({"name": "Later"})");
    arrival.coming.clear();
    // The same library that gave null before now loads the file, which it could not do had it
    // remembered the first try as a failure.
    EXPECT_NE(library.Load("Later"), nullptr);
    // Missing for good is still a failure, named with its file.
    EXPECT_EQ(library.Load("Never"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Never.json"), std::string::npos) << errors[0];
}

TEST_F(TemplateTest, PathThatNamesNothingIsReportedAndLeftEmpty) {
    Write("Dangling", R"({"components": [{"type": "TestCarBody", "fields": {"body": "Nope/Nothing"}}]})");
    // Unlike the broken files above, a path that leads nowhere does not reject the template: the
    // object is built and one error tells of the path.
    SceneObject* o = world->Instantiate("Dangling", {}, Quat::Identity());
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->GetComponent<CarBody>()->body);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Nope/Nothing"), std::string::npos);
}

TEST_F(TemplateTest, SelfPlacingTemplateStopsWithAnError) {
    Write("Loop", R"({"children": [{"template": "Loop"}]})");
    // What the call returns is left open. The test asks that it comes back at all, instead of
    // placing Loop inside Loop without end, and that an error is logged.
    world->Instantiate("Loop", {}, Quat::Identity());
    EXPECT_FALSE(errors.empty());
}
