// Small scenes for the UI tests: a world with the UI types registered, a screen of a
// chosen size, and helpers that build canvases and widgets in code.
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRegistration.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        dl::Log::SetEchoToStderr(false);
        dl::RegisterUiComponents();
        dl::UiActions::Clear();
        logToken_ = dl::Log::AddListener([this](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
        SetScreen(800, 600);
    }
    void TearDown() override {
        dl::Log::RemoveListener(logToken_);
        dl::UiActions::Clear();
    }

    static void SetScreen(int w, int h) { dl::Input::Get().SetScreenSize(w, h); }

    // A canvas in pixel units (one unit a pixel) unless a reference height is given.
    dl::SceneObject* MakeCanvas(float referenceHeight = 0, int sortOrder = 0) {
        dl::SceneObject* o = world.CreateObject("Canvas");
        auto* c = o->AddComponent<dl::Canvas>();
        c->scaleWithScreenSize = referenceHeight > 0;
        c->referenceResolution = {referenceHeight, referenceHeight};
        c->sortOrder = sortOrder;
        return o;
    }

    // A widget with a rectangle; anchors at the parent's centre unless given.
    template <class... Extra>
    dl::SceneObject* MakeWidget(dl::SceneObject* parent, const std::string& name, dl::Vec2 pos, dl::Vec2 size,
                                dl::Vec2 anchorMin = {0.5f, 0.5f}, dl::Vec2 anchorMax = {0.5f, 0.5f},
                                dl::Vec2 pivot = {0.5f, 0.5f}) {
        dl::SceneObject* o = world.CreateObject(name, parent);
        auto* r = o->AddComponent<dl::UiRect>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }

    // Steps a frame and draws it into an empty list (the renderer empties the real one
    // after drawing it).
    std::span<const dl::ScreenQuad> DrawFrame() {
        world.Step(1.0f / 60);
        quads.Clear();
        dl::UiSystem::Get().Draw(quads);
        return quads.Quads();
    }

    // Pointer events as a frame delivers them.
    void Pointer(dl::Vec2 p, bool down) {
        dl::Input::Get().SetPointer(p, down);
        dl::Input::Get().BeginFrame();
        dl::UiSystem::Get().HandlePointer(dl::Input::Get());
    }

    dl::World world;
    dl::ScreenQuads quads;
    std::vector<std::string> errors;

private:
    int logToken_ = 0;
};

}  // namespace uitest
