// Levels and stages: building the level of currentLevel (named, endless or the
// tutorial), its stage list and coin target, counting pickups and moving through
// stages and levels. The diagnostic log lines are part of the game's output. A level
// that cannot be built gives way to the first level, with a notice; when that cannot
// be built either the run ends with the reason.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/RunControl.h"
#include "engine/i18n/Translate.h"
#include "engine/ui/ScreenNotice.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"
#include "game/save/LocalDataManager.h"
#include "game/save/StoredNumbers.h"

namespace {
constexpr const char* kStageNames[4] = {"stage1", "stage2", "stage3", "stage4"};

// Integer division and remainder rounding toward minus infinity, so that a
// negative index (video-recording mode before the tutorial) still picks a template.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// The result takes the sign of b, so a positive b gives 0 to b - 1 even for a negative a:
// FloorMod(-1, 3) takes FloorDiv(-1, 3) = -1 and returns -1 + 3 = 2, where plain % would give -1.
// b must not be zero.
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }
}  // namespace

void GameData::CreateTheLevel() {
    dl::Log::Info("CreateTheLevel enter");
    if (levelNames.empty()) return;
    dl::Log::Info("CreateTheLevel enter 2");
    dl::World& world = GetWorld();
    dl::SceneObject* oldLevel = world.FindWithTag("level");
    if (!oldLevel) return;
    dl::Log::Info("old level found");
    if (AwaitLevelContent(LevelTemplateName())) return;
    const dl::Vec3 position = oldLevel->transform.Position();
    const dl::Quat rotation = oldLevel->transform.Rotation();
    // A new or restarted level starts on clean ground.
    if (SkidMarks* marks = SkidMarks::Instance) marks->ClearAllSkidmarks();
    // Why a level template gave nothing: what its library logged, or that it built no object.
    auto problemOf = [&](const std::string& name) {
        std::string p = world.Templates().Problem(name);
        return p.empty() ? "template \"" + name + "\" builds no level" : p;
    };

    const bool endless = currentLevel >= static_cast<int>(levelNames.size()) || mVideoRecordingMode;
    std::string failed;  // what the log says when another level stands in
    std::string shown;   // and the player is told, in the player's language (the reason stays as the log has it)
    if (currentLevel < 0 && !endless) {
        // The tutorial is added beside the placeholder at its own position.
        if (const dl::Template* t = world.Templates().Load("LevelTutorial")) {
            const dl::Vec3 ownPosition = t->root.position.value_or(dl::Vec3{});
            const dl::Quat ownRotation = dl::Quat::Euler(t->root.rotation.value_or(dl::Vec3{}));
            if (world.Instantiate(*t, ownPosition, ownRotation)) {
                CreateTheCar();
                return;
            }
        }
        // Without its ground there is nothing to drive on: the first level is the
        // player's start instead, kept so that the tutorial is not asked for again.
        const std::string reason = problemOf("LevelTutorial");
        failed = "The tutorial could not be loaded (" + reason + ")";
        shown = dl::i18n::TrFormat("The tutorial could not be loaded ({0}). Level 1 is played in its place.", {reason});
        currentLevel = 0;
        LocalDataManager::Instance().SetCurrentLevel(0);
    }

    std::string name;
    dl::SceneObject* level = nullptr;
    bool eternal = false;
    if (failed.empty() && endless) {
        const int count = static_cast<int>(endlessLevelTemplates.size());
        if (count > 0) {
            name = endlessLevelTemplates[FloorMod(currentLevel, count)].name;
            const dl::Template* t = endlessLevelTemplates[FloorMod(currentLevel, count)].Get();
            level = t ? world.Instantiate(*t, position, rotation) : nullptr;
            eternal = level != nullptr;
        }
        if (!level) {
            const std::string reason = count > 0 ? problemOf(name) : std::string("no endless level templates are set");
            failed = "Level " + std::to_string(currentLevel + 1) + " could not be loaded (" + reason + ")";
            shown = dl::i18n::TrFormat("Level {0} could not be loaded ({1}). Level 1 is played in its place.",
                                       {std::to_string(currentLevel + 1), reason});
        }
    } else if (failed.empty()) {
        name = levelNames[currentLevel];
        level = world.Instantiate(name, position, rotation);
        if (!level) {
            const std::string reason = problemOf(name);
            failed = "Level " + std::to_string(currentLevel + 1) + " could not be loaded (" + reason + ")";
            shown = dl::i18n::TrFormat("Level {0} could not be loaded ({1}). Level 1 is played in its place.",
                                       {std::to_string(currentLevel + 1), reason});
        }
    }
    if (!level) {
        const std::string& first = levelNames.front();
        if (name != first) level = world.Instantiate(first, position, rotation);
        if (!level) {
            // Nothing to play on: the run ends, naming the file, rather than wait on an empty world.
            const std::string reason = name == first ? failed : failed + "; nor could the first level (" + problemOf(first) + ")";
            dl::RunControl::Fail("Driftline cannot go on: " + reason);
            return;
        }
        name = first;
        const std::string notice = failed + ". Level 1 is played in its place.";
        dl::Log::Error(notice);
        dl::ScreenNotice::Show(shown);
    }
    dl::Log::Info("new level instantiation successful");
    level->SetParent(oldLevel->Parent(), true);
    oldLevel->SetActive(false);
    world.Destroy(oldLevel);
    KeepOnlyLevelTemplate(name);
    if (eternal) FindEternalStagesAndSetThem();
    else FindNumberOfStagesAndSetThem();
    SetCoinTargets();
    CreateTheCar();
}

std::string GameData::LevelTemplateName() const {
    const bool endless = currentLevel >= static_cast<int>(levelNames.size()) || mVideoRecordingMode;
    if (currentLevel < 0 && !endless) return "LevelTutorial";
    if (!endless) return levelNames[currentLevel];
    const int count = static_cast<int>(endlessLevelTemplates.size());
    return count > 0 ? endlessLevelTemplates[FloorMod(currentLevel, count)].name : std::string();
}

// Holds one level template at a time: the previous one is released only when the name differs, so
// replaying a level keeps its template. CreateTheLevel calls this after instantiating the new
// level.
void GameData::KeepOnlyLevelTemplate(const std::string& name) {
    if (!levelTemplate_.empty() && levelTemplate_ != name) GetWorld().Templates().Release(levelTemplate_);
    levelTemplate_ = name;
}

// The list is as long as the number of stages found, and empty for a level without any, which
// CollectCoinInStage treats as a single stage. All four lookups come before any stage is switched
// off.
void GameData::FindNumberOfStagesAndSetThem() {
    dl::World& world = GetWorld();
    dl::SceneObject* found[4] = {};
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if ((found[i] = world.Find(kStageNames[i]))) ++n;
    currentStages.assign(n, {});
    // The stages are consecutive from stage1; position i holds stage i+1.
    for (int i = 0; i < n; ++i) {
        currentStages[i] = found[i];
        if (i > 0 && found[i]) found[i]->SetActive(false);
    }
    currentStage = 0;
}

// Each stage tag may have several variants in an endless level, and the lap, the number of full
// passes through the templates, picks one per tag. With 3 templates, level 80 is lap 26, so four
// "stage1" variants give index 2; level 83 brings the same template back on lap 27 with index 3.
void GameData::FindEternalStagesAndSetThem() {
    dl::World& world = GetWorld();
    std::vector<dl::SceneObject*> lists[4];
    for (int k = 0; k < 4; ++k) world.FindAllWithTag(kStageNames[k], lists[k]);
    const int count = std::max(1, static_cast<int>(endlessLevelTemplates.size()));
    const int lap = FloorDiv(currentLevel, count);
    dl::SceneObject* chosen[4] = {};
    for (int k = 0; k < 4; ++k)
        if (!lists[k].empty()) chosen[k] = lists[k][FloorMod(lap, static_cast<int>(lists[k].size()))];
    // Everything is switched off first and the chosen first stage switched on afterwards; the
    // other way round it would be hidden again.
    for (auto& list : lists)
        for (dl::SceneObject* o : list) o->SetActive(false);
    // There are four slots here, whatever was found. A tag without objects leaves its slot null,
    // which SetNextStage checks for.
    currentStages.assign(4, {});
    for (int k = 0; k < 4; ++k) currentStages[k] = chosen[k];
    if (chosen[0]) chosen[0]->SetActive(true);
    currentStage = 0;
}

// Does nothing on the last stage or with an empty list. The coins are counted after the stages
// have been switched, and the car is created last.
void GameData::SetNextStage() {
    if (currentStages.empty() || currentStage >= static_cast<int>(currentStages.size()) - 1) return;
    ++currentStage;
    if (dl::SceneObject* previous = currentStages[currentStage - 1].Get()) previous->SetActive(false);
    if (dl::SceneObject* next = currentStages[currentStage].Get()) next->SetActive(true);
    if (SkidMarks* marks = SkidMarks::Instance) marks->ClearAllSkidmarks();
    SetCoinTargets();
    CreateTheCar();
}

void GameData::SetCoinTargets() {
    std::vector<dl::SceneObject*> pickups;
    GetWorld().FindAllWithTag("coin", pickups);
    currentStageCoinTarget = static_cast<int>(pickups.size());
    collectedCoinsInStage = 0;
}

// Reaching or passing the target ends the stage. With four stages, index 2 leads to StageSuccess
// and index 3 to Success, and only Success writes coins to the store. The amount counts toward the
// target and is not added to coins here.
void GameData::CollectCoinInStage(int amount) {
    collectedCoinsInStage += amount;
    if (collectedCoinsInStage < currentStageCoinTarget) return;
    // Clears held steering so that it does not carry over into the next state.
    isPressingRight = false;
    isPressingLeft = false;
    if (!currentStages.empty() && currentStage < static_cast<int>(currentStages.size()) - 1) {
        ChangeGameState(GameState::StageSuccess);
    } else {
        ChangeGameState(GameState::Success);
        LocalDataManager::Instance().SetCoins(coins);
    }
}

void GameData::RestartTheStage() {
    // The failed attempt's trails go with it.
    if (SkidMarks* marks = SkidMarks::Instance) marks->ClearAllSkidmarks();
    ResetTheCar();
    ChangeGameState(GameState::ReadyToPlay);
}

void GameData::RestartTheLevel() {
    CreateTheLevel();
    ChangeGameState(GameState::ReadyToPlay);
}

// Saves the new index at once, so the next start-up, which reads it in LoadingSequence, begins
// there. Callers build the level afterwards, because CreateTheLevel reads currentLevel.
void GameData::IncreaseTheLevel() {
    currentLevel = AddSaturating(currentLevel, 1);  // the last level there is stays the level
    LocalDataManager::Instance().SetCurrentLevel(currentLevel);
}

void GameData::SetTheNextLevel() {
    IncreaseTheLevel();
    CreateTheLevel();
    ChangeGameState(GameState::MainMenu);
}

void GameData::SetTheNextLevelAndGoToGarage() {
    IncreaseTheLevel();
    CreateTheLevel();
    ChangeGameState(GameState::Garage);
}

// Writes the given level to the store only; currentLevel and the running level do not change.
void GameData::SaveGameProgress(int levelReached) { LocalDataManager::Instance().SetCurrentLevel(levelReached); }
