// A level whose template is still on its way: only the browser page fetches levels
// after it starts (the first level and the tutorial come with it). CreateTheLevel
// waits instead of giving up: the old level stays, steering waits, a notice says the
// level is loading or why its download failed (it is tried again), and once the
// file is here the level is built as always, whatever state the game is in by then.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ScreenNotice.h"
#include "game/core/GameData.h"

namespace {
// Long enough never to run out while waiting; the wait clears it when the level comes.
constexpr float kComingNoticeSeconds = 24 * 3600;
}  // namespace

bool GameData::AwaitLevelContent(const std::string& name) {
    if (name.empty()) return false;
    dl::TemplateLibrary& templates = GetWorld().Templates();
    const dl::ContentStatus status = templates.Arrival(name);
    if (!status.coming) return false;
    if (levelComing_ == name) return true;  // already waited for; what is asked now is built when it comes
    const bool waiting = !levelComing_.empty();
    levelComing_ = name;
    templates.Hurry(name);
    dl::Log::Info("level template \"" + name + "\" is on its way");
    ShowLevelComing(status.problem);
    if (!waiting) StartSequence(WaitForLevel());
    return true;
}

void GameData::ShowLevelComing(const std::string& problem) {
    const std::string level = currentLevel < 0 ? std::string("the tutorial") : "level " + std::to_string(currentLevel + 1);
    std::string text = problem.empty() ? "Loading " + level + "…"
                                       : "Loading " + level + ": the download failed (" + problem + "). Trying again…";
    levelComingNotice_ = text;
    dl::ScreenNotice::Show(std::move(text), kComingNoticeSeconds,
                           problem.empty() ? dl::ScreenNotice::Look::News : dl::ScreenNotice::Look::Problem);
}

dl::Sequence GameData::WaitForLevel() {
    std::string shown;
    for (;;) {
        const dl::ContentStatus status = GetWorld().Templates().Arrival(levelComing_);
        if (!status.coming) break;
        if (status.problem != shown) {
            if (!status.problem.empty())
                dl::Log::Info("level template \"" + levelComing_ + "\" could not be fetched: " + status.problem);
            ShowLevelComing(status.problem);
            shown = status.problem;
        }
        co_await dl::WaitFrame();
    }
    dl::Log::Info("level template \"" + levelComing_ + "\" is here");
    levelComing_.clear();
    if (dl::ScreenNotice::Text() == levelComingNotice_) dl::ScreenNotice::Clear();
    CreateTheLevel();
}
