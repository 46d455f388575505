/*
 * Ties the text name of each UI component type, and of its designer fields, to a C++ type and
 * pointers to its data members. RegisterUiComponents makes one chain of Field calls per type;
 * SelectableFields and EffectFields supply the chains that several types share, and As adapts
 * members inherited from a base. The name strings are independent of the C++ identifiers, so
 * renaming a member leaves the published name alone. SameName stands apart from registration and
 * compares names without regard to case.
 */
#include "engine/ui/UiRegistration.h"

#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScaleToFit.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEffects.h"
#include "engine/ui/UiFields.h"
#include "engine/ui/UiRect.h"

namespace dl {

// Equal lengths are required first, so "fill" never matches "fillAmount", while "FillAmount"
// matches "fillamount". Two empty names are equal.
bool ui_fields::SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char matter: std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

namespace {
// Fields declared on a base class, seen as fields of the registered type.
template <class T, class M, class B>
M T::*As(M B::*member) {
    // The conversion from base member pointer to derived member pointer is implicit. It is needed
    // because &Button::interactable has the type of the class that declares the member, not
    // Button.
    return member;
}

// Takes the builder by reference, so callers keep it in a variable and go on adding their own
// fields to it. A field added here appears on both Button and Toggle.
template <class T>
void SelectableFields(ComponentRegistry::Builder<T>& b) {
    b.Field("interactable", As<T>(&T::interactable))
        .Field("targetGraphic", As<T>(&T::targetGraphic))
        .Field("normalColor", As<T>(&T::normalColor))
        .Field("pressedColor", As<T>(&T::pressedColor))
        .Field("disabledColor", As<T>(&T::disabledColor));
}
// Takes the builder by value, so the result of Register can be passed straight in.
template <class T>
void EffectFields(ComponentRegistry::Builder<T> b) {
    b.Field("effectColor", As<T>(&T::effectColor))
        .Field("effectDistance", As<T>(&T::effectDistance))
        .Field("useGraphicAlpha", As<T>(&T::useGraphicAlpha));
}
}  // namespace

void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("sortOrder", &Canvas::sortOrder);

    // Size is the anchor span times the parent's size plus sizeDelta: anchors 0 to 1 in a parent
    // 400 wide with sizeDelta -20 give 380, while equal anchors give sizeDelta itself.
    ComponentRegistry::Register<UiRect>("UiRect")
        .Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("anchoredPosition", &UiRect::anchoredPosition)
        .Field("sizeDelta", &UiRect::sizeDelta);

    ComponentRegistry::Register<ScaleToFit>("ScaleToFit").Field("margin", &ScaleToFit::margin);

    // Nested enabled groups combine: alphas multiply, so 0.5 inside 0.5 draws at 0.25, and a false
    // flag on an outer group cannot be turned back on further down.
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksPointer", &CanvasGroup::blocksPointer);

    ComponentRegistry::Register<Image>("Image")
        .Field("color", As<Image>(&Image::color))
        .Field("raycastTarget", As<Image>(&Image::raycastTarget))
        .Field("texture", &Image::texture)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("sliceBorder", &Image::sliceBorder)
        .Field("sliceScale", &Image::sliceScale);

    // The field "text" reaches the stored text_ directly, so no setter runs when it is written
    // through this pointer; "isOn" on Toggle and "value" on Slider work the same way.
    ComponentRegistry::Register<Text>("Text")
        .Field("text", &Text::text_)
        .Field("color", As<Text>(&Text::color))
        .Field("raycastTarget", As<Text>(&Text::raycastTarget))
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("overflowVertically", &Text::overflowVertically);

    auto button = ComponentRegistry::Register<Button>("Button");
    SelectableFields(button);
    button.Field("onClick", &Button::onClick).Field("onPress", &Button::onPress).Field("onRelease", &Button::onRelease);

    auto toggle = ComponentRegistry::Register<Toggle>("Toggle");
    SelectableFields(toggle);
    toggle.Field("isOn", &Toggle::isOn_).Field("onValueChanged", &Toggle::onValueChanged).Field("graphic", &Toggle::graphic)
        .Field("offGraphic", &Toggle::offGraphic);

    ComponentRegistry::Register<FocusNavigator>("FocusNavigator")
        .Field("frame", &FocusNavigator::frame)
        .Field("firstFocus", &FocusNavigator::firstFocus)
        .Field("margin", &FocusNavigator::margin);

    ComponentRegistry::Register<Slider>("Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("value", &Slider::value_);

    EffectFields(ComponentRegistry::Register<Shadow>("Shadow"));
    EffectFields(ComponentRegistry::Register<Outline>("Outline"));
}

}  // namespace dl
