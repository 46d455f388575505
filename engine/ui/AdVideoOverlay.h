// What the player sees of the built-in ad network's rewarded video: a full-screen
// picture that moves, what the video is for, a countdown to the reward with a
// progress bar, and a close button that ends the video early (and so gives nothing).
// Reads the network's overlay state every frame; draws nothing while no video plays.
#pragma once
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/TextLayout.h"

namespace dl {

class Font;

class AdVideoOverlay : public ScreenOverlay {
public:
    bool Showing() const override;
    void HandlePointer(const Input& input) override;
    void Draw(ScreenQuads& out) override;

    // The close button, screen pixels (bottom-left origin), for a screen of this size.
    static UiBox CloseButton(int width, int height);

private:
    void AddText(ScreenQuads& out, TextLayout& layout, std::string_view text, UiBox box, float size, Color color,
                 bool bold);
    TextLayout title_, note_, count_, close_;
    bool pressedClose_ = false;
    char countText_[8] = {};
};

}  // namespace dl
