// The picture on one garage button: a still of the car's preview copy taken by the
// object-snapshot renderer, drawn in the GUI pass over the button (a half-transparent
// black silhouette while the car is locked, the wait picture until a picture exists).
// The picture is 0.22 x the screen width square and is taken again when that size
// changes. Pictures asked for in one frame share a budget, so a whole grid of them
// spreads over a few frames instead of stalling one. The budget is a number of
// pictures, not of milliseconds: which frame shows which picture is then the same
// in every run (a screenshot of the garage repeats), however fast the machine.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dl {
class ObjectSnapshot;
class Texture;
}

class CarPreviewBtn : public dl::Component {
public:
    dl::Ref<dl::SceneObject> objectToSnapshot;
    dl::Color backgroundColor{0, 0, 0, 0};
    dl::Vec3 position{0, 0, 0};
    dl::Vec3 rotation{345.8529f, 313.8297f, 14.28433f};
    dl::Vec3 scale{0.1f, 0.1f, 0.1f};
    int carIndex = 0;
    std::unique_ptr<dl::ObjectSnapshot> photoBooth;
    std::shared_ptr<dl::Texture> texture;
    std::shared_ptr<dl::Texture> waittexture;
    std::shared_ptr<dl::Texture> black_shadow;
    // Fraction of the picture's side the car spans at the snapshot camera's widest
    // view; the view narrows when the button is smaller than the picture, so the car
    // fills its button whatever the screen's shape.
    float fillOfButton = 0.8f;
    // False while a scrolled grid keeps this button out of view: nothing is drawn.
    bool inView = true;

    static constexpr float kPictureShare = 0.22f;
    static constexpr int kPicturesPerFrame = 2;  // snapshots one frame may take

    CarPreviewBtn();
    ~CarPreviewBtn() override;

    // Takes the picture again (at once headless; within the frame's budget in a window).
    void UpdatePreview();
    // Picture side for a screen width: 0.22 x width, truncated.
    static int PictureSize(int screenWidth);
    // A texture of the picture's size, every pixel black at half the picture's alpha.
    static std::shared_ptr<dl::Texture> MakeBlackShadowTex(const dl::Texture& picture);

    bool PicturePending() const { return pending_; }
    int PicturesTaken() const { return picturesTaken_; }

    void Start() override;
    void FrameStep() override;
    void GuiPass() override;

private:
    void TakePicture();
    void TakeIfBudgetAllows();
    float ButtonPixels() const;
    bool pending_ = false;
    int pictureScreenWidth_ = 0;
    int picturesTaken_ = 0;
};
