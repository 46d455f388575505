// A screen described in a template: every UI type and its designer fields load by
// name, references inside the screen resolve, and bad choice values are refused.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEffects.h"

using namespace dl;

namespace {

// Parses a whole screen from JSON, instantiates it, and checks that fields, choices and references
// reach the components before drawing it and clicking its button. References are paths from the
// root of the screen, such as Health/Fill, even when the component sits on Health itself. Choices
// are given both as names, with or without a leading capital, and as a number. The second test
// hands the parser one faulty component at a time and expects a refusal that names the field.
const char* kScreen = R"({
  "name": "UI", "tag": "uicanvas",
  "components": [{"type": "Canvas", "fields": {"referenceResolution": [480, 800], "sortOrder": 2}},
                 {"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
  "children": [
    {"name": "Health", "components": [
        {"type": "UiRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-40, 30]}},
        {"type": "Slider", "fields": {"value": 0.5, "fillRect": "Health/Fill"}}],
     "children": [
        {"name": "Fill", "components": [
            {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Image", "fields": {"type": "filled", "fillMethod": "Horizontal", "color": [1, 0, 0, 1]}}]}]},
    {"name": "Spinner", "components": [
        {"type": "UiRect", "fields": {"sizeDelta": [64, 64]}},
        {"type": "Image", "fields": {"type": 1, "fillMethod": "radial360", "fillOrigin": 2, "fillClockwise": false}}]},
    {"name": "ObjectiveText", "components": [
        {"type": "UiRect", "fields": {"sizeDelta": [300, 80]}},
        {"type": "Text", "fields": {"text": "Collect all the\ncoins!", "alignment": "middleCenter", "bestFit": true,
                                    "minSize": 12, "maxSize": 48, "fontSize": 30}},
        {"type": "Shadow", "fields": {"effectDistance": [2, -2]}},
        {"type": "Outline", "fields": {"effectColor": "#000000ff"}}]},
    {"name": "Next", "components": [
        {"type": "UiRect", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [200, 60]}},
        {"type": "Image", "fields": {}},
        {"type": "Button", "fields": {"onClick": ["UIHandler.NextLevel"], "pressedColor": [0.5, 0.5, 0.5, 1]}}]},
    {"name": "Sound", "components": [
        {"type": "UiRect", "fields": {}},
        {"type": "Image", "fields": {}},
        {"type": "Toggle", "fields": {"isOn": false, "onValueChanged": ["UIHandler.ToggleSound"], "graphic": "Sound/Check"}}],
     "children": [{"name": "Check", "components": [{"type": "UiRect", "fields": {}}, {"type": "Image", "fields": {}}]}]}
  ]
})";

// The base fixture registers the UI component types, which the parser needs to find names such as
// Slider.
class UiTemplates : public uitest::UiScene {};

TEST_F(UiTemplates, AScreenLoadsWithItsFieldsAndReferences) {
    std::string error;
    auto tmpl = TemplateLibrary::Parse("UI", kScreen, "UI.json", error);
    // Fatal, because the template is dereferenced next; the parser's reason is printed with the
    // failure.
    ASSERT_TRUE(tmpl) << error;
    SceneObject* ui = world.Instantiate(*tmpl, {}, Quat::Identity());
    ASSERT_TRUE(ui);
    EXPECT_EQ(world.FindWithTag("uicanvas"), ui);
    EXPECT_EQ(ui->GetComponent<Canvas>()->sortOrder, 2);

    auto* slider = ui->FindChild("Health")->GetComponent<Slider>();
    auto* fill = ui->FindChild("Health/Fill")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    EXPECT_EQ(slider->fillRect.Get(), ui->FindChild("Health/Fill")->GetComponent<UiRect>());
    EXPECT_EQ(fill->type, ImageType::Filled);
    // The template sets no fillAmount. The 0.5 comes from the slider, which passes its value on to
    // a filled image, and it is there before any frame has run.
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);

    auto* spinner = ui->FindChild("Spinner")->GetComponent<Image>();
    EXPECT_EQ(spinner->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(spinner->fillOrigin, 2);
    EXPECT_FALSE(spinner->fillClockwise);

    SceneObject* objective = ui->FindChild("ObjectiveText");
    auto* text = objective->GetComponent<Text>();
    // In the raw string the backslash and n are two characters, which the JSON parser turns into
    // the real newline expected here.
    EXPECT_EQ(text->GetText(), "Collect all the\ncoins!");
    EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
    EXPECT_TRUE(text->bestFit);
    EXPECT_EQ(objective->GetComponent<Shadow>()->effectDistance, (Vec2{2, -2}));
    // The hex form holds red, green, blue and alpha, two digits each, so the final ff is an alpha
    // of 255 / 255 = 1.
    EXPECT_EQ(objective->GetComponent<Outline>()->effectColor, (Color{0, 0, 0, 1}));

    auto* button = ui->FindChild("Next")->GetComponent<Button>();
    EXPECT_EQ(button->onClick, (std::vector<std::string>{"UIHandler.NextLevel"}));
    EXPECT_EQ(button->pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    auto* toggle = ui->FindChild("Sound")->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->IsOn());
    // The toggle starts off, so its graphic must be hidden from the start and not only after a
    // first change.
    EXPECT_FALSE(ui->FindChild("Sound/Check")->GetComponent<Image>()->Shown());

    // The screen is drawn and its button clicks through the registered operation.
    int next = 0;
    // The button keeps its binding as text and looks it up when clicked, so registering after the
    // screen has loaded is early enough.
    UiActions::Register("UIHandler.NextLevel", [&] { ++next; });
    EXPECT_FALSE(DrawFrame().empty());
    // A widget's world position is the screen pixel of its pivot, so it can serve as the pointer
    // position. With 600 / 800 = 0.75 pixels per unit, the button's centre is at (400, 300 - 200 *
    // 0.75) = (400, 150).
    Vec3 p = ui->FindChild("Next")->transform.Position();
    Pointer({p.x, p.y}, true);
    // Press and release at the same point make one click.
    Pointer({p.x, p.y}, false);
    EXPECT_EQ(next, 1);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A copy of a live widget keeps its fields and its place.
    SceneObject* copy = world.Copy(*objective, objective->transform.Position(), Quat::Identity(), ui);
    // The copy was made under the screen's root. Once it is a child of the original, the local
    // position set below counts from the original.
    copy->SetParent(objective);
    EXPECT_EQ(copy->GetComponent<Text>()->GetText(), "Collect all the\ncoins!");
    copy->transform.SetLocalPosition({-400, 0, 0});
    DrawFrame();
    // Local positions are in canvas units and world positions in pixels: 400 units * 0.75 = 300
    // pixels to the left, from x = 400 to x = 100.
    EXPECT_NEAR(copy->transform.Position().x, objective->transform.Position().x - 400 * 0.75f, 1e-3);
}

TEST_F(UiTemplates, BadChoiceValuesAreRefusedWithTheirNames) {
    struct Case {
        const char* component;
        const char* message;
    };
    // The rows cover an unknown name, an index past the end, a negative index, and a single string
    // where a list is required.
    const Case cases[] = {
        {R"({"type": "Image", "fields": {"type": "tiled"}})", "(Image).type: expected one of simple, filled, sliced"},
        {R"({"type": "Image", "fields": {"fillMethod": 7}})", "(Image).fillMethod: expected one of horizontal"},
        {R"({"type": "Text", "fields": {"alignment": "centre"}})", "(Text).alignment: expected one of upperLeft"},
        {R"({"type": "Slider", "fields": {"direction": -1}})", "(Slider).direction: expected one of leftToRight"},
        {R"({"type": "Button", "fields": {"onClick": "UIHandler.NextLevel"}})", "(Button).onClick: expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Wraps the component in the smallest object that can hold it, so the only thing wrong is
        // the value under test.
        std::string json = std::string(R"({"name": "W", "components": [)") + c.component + "]}";
        std::string error;
        // Parsing alone must refuse the value; nothing is instantiated.
        EXPECT_FALSE(TemplateLibrary::Parse("W", json, "W.json", error));
        // A partial match is enough, so the listed choices may run on after the first one named
        // here.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
