/*
 * Start prints the count and records it, and AfterFrameStep compares against that record, so
 * merely opening a screen causes no swelling.
 */
#include "game/ui/CoinInfo.h"

#include <cstdio>
#include <string>

#include "engine/core/SceneObject.h"
#include "game/core/GameData.h"

namespace {
// The longest 32-bit value, -2147483648, needs 11 characters and a terminator, so 16 bytes hold
// any count.
void ShowCount(dl::Text* text, int coins) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", coins);
    text->SetText(digits);  // no allocation: the text keeps its buffer
}
}  // namespace

void CoinInfo::Start() {
    amountText = Object().GetComponentInChildren<dl::Text>(true);
    GameData* game = GameData::data;
    const int coins = game ? game->coins : 0;
    if (dl::Text* text = amountText.Get()) ShowCount(text, coins);
    previousCoins = coins;
}

void CoinInfo::AfterFrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    dl::Transform& t = GetTransform();
    if (game->coins != previousCoins) {
        previousCoins = game->coins;
        if (dl::Text* text = amountText.Get()) ShowCount(text, previousCoins);
        t.SetLocalScale({1.3f, 1.3f, 1});
    }
    dl::Vec3 s = t.LocalScale();
    if (s.x > 1) {
        s = {s.x - deltaScale, s.y - deltaScale, s.z};
        // From 1.3 the scale is back after about ten steps of 0.03; landing below 1 is corrected
        // to exactly 1.
        t.SetLocalScale(s.x < 1 ? dl::Vec3{1, 1, 1} : s);
    }
}
