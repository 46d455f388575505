// Reads back one frame of the canvases, drawn by the engine's own UI system, and
// finds what a player could not read: texts whose glyphs overlap, texts cut by the
// screen, by their own box or by the panel or button they sit on, texts below the
// contrast they need against the colours drawn behind them, gauges (a slider's fill)
// lost against what lies round them, and drawn elements over
// the road ahead of the car. Used by the whole-screen layout check and its own tests.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace layoutcheck {

struct Finding {
    std::string kind;  // "overlap", "clipped", "contrast", "gauge", "road"
    std::string path;  // the text or element (the first text of an overlap)
    std::string detail;
    std::string Key() const { return kind + " " + path; }
};

struct AuditOptions {
    // Screen points (pixels, bottom-left origin) of the road ahead of the car; any
    // drawn element under one of `bandRoots` that covers one is a finding.
    std::vector<dl::Vec2> band;
    std::vector<const dl::SceneObject*> bandRoots;
};

// The contrast a text needs: 3:1 from 24 pixels up, 4.5:1 below.
float RequiredContrast(float pixelSize);
// Contrast ratio of two colours (opaque, as drawn), 1 to 21.
float ContrastRatio(dl::Color a, dl::Color b);

// Draws every active canvas as the game does and measures it. The screen is
// Input's screen size. The world under the canvases is taken as white and as black
// in turn (the places put white fences and dark asphalt behind any part of the
// screen), and the worse of the two counts.
std::vector<Finding> AuditFrame(const AuditOptions& options = {});

// "Canvas/Screen/Panel/Title" for an object under the canvas.
std::string PathOf(const dl::SceneObject& o);

}  // namespace layoutcheck
