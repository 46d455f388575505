/*
 * Tells the component registry which classes a template may name and which of their members it may
 * fill in. Each class goes in under a string, and each Field ties a further string to a member
 * pointer, so the strings have to match the templates while the C++ names can change without them.
 * RegisterScreenComponents is the entry point; the helpers before it only group the entries.
 */
#include "game/ui/ScreensRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"
#include "game/car/FlyByEffect.h"
#include "game/ui/Animators.h"
#include "game/ui/CoinInfo.h"
#include "game/ui/CrashUIHandler.h"
#include "game/ui/DelayedVisibleOnEnable.h"
#include "game/ui/EnableStar.h"
#include "game/ui/GameControlUI.h"
#include "game/ui/HealthSlider.h"
#include "game/ui/KeyShortcut.h"
#include "game/ui/LevelInfoUI.h"
#include "game/ui/PauseScreen.h"
#include "game/ui/ShowText.h"
#include "game/ui/StageSuccessUI.h"
#include "game/ui/SuccessUI.h"
#include "game/ui/UIHandler.h"
#include "game/ui/LanguageRow.h"
#include "game/ui/UiScaleRow.h"
#include "game/ui/InputHints.h"
#include "game/ui/VolumeRow.h"
#include "game/ui/ControlsScreen.h"

namespace {
using dl::ComponentRegistry;

void RegisterHud() {
    // One chained statement describes one class: Register names it, and each Field adds a member
    // to that same entry. A member without a Field can't be set from a template and keeps the
    // value its class gives it until code changes it.
    ComponentRegistry::Register<GameControlUI>("GameControlUI")
        .Field("TutorialImg", &GameControlUI::TutorialImg)
        .Field("objectiveText", &GameControlUI::objectiveText)
        .Field("fadeOutDelta", &GameControlUI::fadeOutDelta)
        .Field("fadeImgs", &GameControlUI::fadeImgs);
    ComponentRegistry::Register<HealthSlider>("HealthSlider")
        .Field("deltaScale", &HealthSlider::deltaScale)
        .Field("shineImage", &HealthSlider::shineImage)
        .Field("healthIndicator", &HealthSlider::healthIndicator)
        .Field("lossImage", &HealthSlider::lossImage)
        .Field("fillImage", &HealthSlider::fillImage);
    // The Completed lists are indexed by stage. Entry 0 is never read, but it has to keep its
    // place: without it the mark for the second stage would be taken for the first and stay
    // untouched.
    ComponentRegistry::Register<LevelInfoUI>("LevelInfoUI")
        .Field("Stages4", &LevelInfoUI::Stages4)
        .Field("Stages3", &LevelInfoUI::Stages3)
        .Field("Stages2", &LevelInfoUI::Stages2)
        .Field("CompletedStages4", &LevelInfoUI::CompletedStages4)
        .Field("CompletedStages3", &LevelInfoUI::CompletedStages3)
        .Field("CompletedStages2", &LevelInfoUI::CompletedStages2)
        .Field("LevelNumberText", &LevelInfoUI::LevelNumberText);
    ComponentRegistry::Register<CoinInfo>("CoinInfo").Field("deltaScale", &CoinInfo::deltaScale);
}

void RegisterResultScreens() {
    // timeToShowNextStage counts from the end of timeToShowStageComplete, not from the opening:
    // 1.5 and 0.5 put the next stage at 2.0 s. flyByEffect is the scene object; the component on
    // it, like the ShowText on stageCompleteTxt, is looked up at run time and so has no Field.
    ComponentRegistry::Register<StageSuccessUI>("StageSuccessUI")
        .Field("stageCompleteTxt", &StageSuccessUI::stageCompleteTxt)
        .Field("LevelTxt", &StageSuccessUI::LevelTxt)
        .Field("timeToShowStageComplete", &StageSuccessUI::timeToShowStageComplete)
        .Field("timeToShowNextStage", &StageSuccessUI::timeToShowNextStage)
        .Field("flyByEffect", &StageSuccessUI::flyByEffect);
    // An object left empty here is skipped when the screen shows or hides it. carUpgradedView
    // decides more than that: without it the upgrade still runs, but the steps that follow it are
    // not started. The rating counter has no Field and starts from the value in its class.
    ComponentRegistry::Register<SuccessUI>("SuccessUI")
        .Field("LevelSucceededText", &SuccessUI::LevelSucceededText)
        .Field("UpgradeTheCarOption", &SuccessUI::UpgradeTheCarOption)
        .Field("GetNewCarOption", &SuccessUI::GetNewCarOption)
        .Field("NextLevelOption", &SuccessUI::NextLevelOption)
        .Field("NoThanks_nextlevel", &SuccessUI::NoThanks_nextlevel)
        .Field("carUpgradedView", &SuccessUI::carUpgradedView)
        .Field("upgradeCarButton", &SuccessUI::upgradeCarButton)
        .Field("topicItem", &SuccessUI::topicItem)
        .Field("rateMeDialog", &SuccessUI::rateMeDialog)
        .Field("carUpgradeLevelText", &SuccessUI::carUpgradeLevelText);
    // PauseScreen sets both buttons and the note each time it opens, so the visibility they have
    // in the template doesn't last.
    ComponentRegistry::Register<PauseScreen>("PauseScreen")
        .Field("WhereText", &PauseScreen::WhereText)
        .Field("RestartButton", &PauseScreen::RestartButton)
        .Field("MenuButton", &PauseScreen::MenuButton)
        .Field("TutorialNote", &PauseScreen::TutorialNote);
    ComponentRegistry::Register<CrashUIHandler>("CrashUIHandler")
        .Field("RestartUI", &CrashUIHandler::RestartUI)
        .Field("ContinueUI", &CrashUIHandler::ContinueUI)
        .Field("countdownText", &CrashUIHandler::countdownText);
    ComponentRegistry::Register<EnableStar>("EnableStar")
        .Field("thisStarIndex", &EnableStar::thisStarIndex)
        .Field("filledStar", &EnableStar::filledStar);
    ComponentRegistry::Register<DelayedVisibleOnEnable>("DelayedVisibleOnEnable")
        .Field("delayTime", &DelayedVisibleOnEnable::delayTime);
}

void RegisterAnimators() {
    // showUntil has no Field, and a value given to it in a template would not last anyway, since
    // ShowText::Start writes 2.5 over it.
    ComponentRegistry::Register<ShowText>("ShowText").Field("doNotFadeOut", &ShowText::doNotFadeOut);
    ComponentRegistry::Register<Rotate>("Rotate").Field("rotationSpeed", &Rotate::rotationSpeed);
    // Registered without fields: a template can attach it by name but has nothing to set on it.
    ComponentRegistry::Register<WaitRotate>("WaitRotate");
    ComponentRegistry::Register<FadeWith>("FadeWith").Field("source", &FadeWith::source);
    ComponentRegistry::Register<RotatingParticleEffect>("RotatingParticleEffect")
        .Field("particleSystems", &RotatingParticleEffect::particleSystems)
        .Field("deltaToLaunch", &RotatingParticleEffect::deltaToLaunch);
    ComponentRegistry::Register<ThrobbingAnimation>("ThrobbingAnimation");
    ComponentRegistry::Register<FingerFade>("FingerFade")
        .Field("upperLimit", &FingerFade::upperLimit)
        .Field("lowerLimit", &FingerFade::lowerLimit);
}
}  // namespace

// The order matters for the last entry. FlyByEffect is added only if the name is still free, so
// another class meant for that name has to be registered before this runs. On a repeated call the
// check finds the entry made by the first one and leaves it alone.
void RegisterScreenComponents() {
    // UIHandler lists its fields in its own static Register, so a new screen root is added there
    // and not here.
    UIHandler::Register();
    RegisterHud();
    RegisterResultScreens();
    RegisterAnimators();
    ComponentRegistry::Register<KeyShortcut>("KeyShortcut").Field("action", &KeyShortcut::action);
    ComponentRegistry::Register<ScreenKeys>("ScreenKeys");
    ComponentRegistry::Register<ControlsScreen>("ControlsScreen")
        .Field("settingsPanel", &ControlsScreen::settingsPanel)
        .Field("controlsPanel", &ControlsScreen::controlsPanel)
        .Field("keyTexts", &ControlsScreen::keyTexts)
        .Field("padTexts", &ControlsScreen::padTexts)
        .Field("statusText", &ControlsScreen::statusText);
    ComponentRegistry::Register<InputHints>("InputHints")
        .Field("label", &InputHints::label)
        .Field("parts", &InputHints::parts)
        .Field("sentence", &InputHints::sentence)
        .Field("keys", &InputHints::keys)
        .Field("touchSentence", &InputHints::touchSentence);
    ComponentRegistry::Register<UiScaleRow>("UiScaleRow").Field("valueText", &UiScaleRow::valueText);
    ComponentRegistry::Register<VolumeRow>("VolumeRow")
        .Field("which", &VolumeRow::which)
        .Field("bar", &VolumeRow::bar)
        .Field("valueText", &VolumeRow::valueText);
    ComponentRegistry::Register<LanguageRow>("LanguageRow").Field("valueText", &LanguageRow::valueText);
    // The stage screens' fly-by; a fuller effect registered by the effects takes precedence.
    if (!ComponentRegistry::Find("FlyByEffect"))
        ComponentRegistry::Register<FlyByEffect>("FlyByEffect")
            .Field("flyByImage", &FlyByEffect::flyByImage)
            .Field("timeOfFullyVisible", &FlyByEffect::timeOfFullyVisible)
            .Field("alphaSpeed", &FlyByEffect::alphaSpeed);
}
