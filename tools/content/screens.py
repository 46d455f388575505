"""The game's screens as UI templates under content/templates/ui/: the main menu, the
steering controls, the HUD, the level bar, the crash, stage-complete and level-success
screens, the settings panel, the data-consent notice and the start-up screen. Each is laid
out by anchors in a column at most 420 units wide, so it reads the same on a landscape
screen and on a portrait phone (the canvas is 800 units high on every screen).
The game scene (scenes.py) places them under its canvas, whose UIHandler names them.
"""
from content_json import color, comp, node, place
from ui_kit import (AMBER, BOLD, GREEN, INK, MUTED, RED, WHITE, at, button, coin_counter, drop_shadow, focus_frame,
                    focus_navigator, image, label, outline, panel, rect, scrim, screen_root, shortcut, stretch, text,
                    toggle_row, volume_row)

CENTER = (0.5, 0.5)
TOP = (0.5, 1)
BOTTOM = (0.5, 0)


def hint_text(value, parts, y=40):
    """The keys of a screen, small, on a dark band of their own so they read over any place.
    `parts` ("confirm:play", ...) let InputHints write them in the keys or buttons in use;
    `value` is how they read with the standing keys."""
    return node("KeyHint", components=[at(BOTTOM, (0, y), (430, 30)), image((0.02, 0.03, 0.05, 0.8), "panel"),
                                       comp("InputHints", label="KeyHint/Text", parts=parts)],
                children=[node("Text", components=[stretch(), text(value, 16, MUTED)])])


def main_menu():
    return screen_root("MainMenu", components=[focus_navigator("Play")], children=[
        # Not a pointer target: a tap on the open road starts the drive.
        scrim("Shade", (0.02, 0.03, 0.05, 0.35), raycast=False),
        label("Title", "DRIFTLINE", at(TOP, (0, -130), (420, 96)), 72, WHITE, bold=True, effects=[outline(3)]),
        node("Level", components=[at(TOP, (0, -205), (300, 44)), text("LEVEL 1", 30, AMBER, bold=True),
                                  outline(2), comp("LevelInfoUI", LevelNumberText="Level")]),
        coin_counter("Coins", rect((1, 1), (1, 1), position=(-66, -40), size=(112, 44))),
        button("Settings", "\u2699", rect((0, 1), (0, 1), position=(44, -44), size=(60, 60)),
               "UIHandler.LaunchSettingsView", style="secondary", size=34, keys=["cancel"]),
        button("Play", "PLAY", at(BOTTOM, (0, 280), (300, 88)), "UIHandler.DismissMainMenuAndLaunchReadyToStart",
               size=40, keys=["submit"], extra=[comp("ThrobbingAnimation")]),
        button("Garage", "GARAGE", at(BOTTOM, (0, 180), (300, 64)), "UIHandler.LaunchGarage", style="secondary"),
        button("FreeDrive", "FREE DRIVE", at(BOTTOM, (0, 112), (300, 52)), "FreeDrive.Start", style="secondary",
               size=24),
        hint_text("Enter: play \u00b7 Esc: settings \u00b7 A / D: drift",
                  ["confirm:play", "back:settings", "drift:drift"], 60),
        focus_frame(),
    ])


def steering_controls():
    """The two screen halves that steer, each with its hint; they fade once driving starts."""
    def half(side):
        left = side == "Left"
        verb = "PressedLeftButton" if left else "PressedRightButton"
        release = "ReleasedLeftButton" if left else "ReleasedRightButton"
        return node(side + "Button", components=[
            rect((0, 0) if left else (0.5, 0), (0.5, 1) if left else (1, 1)),
            image((1, 1, 1, 0), raycast=True),  # invisible, but it takes the touch
            comp("Button", onPress=["GameControlUI." + verb], onRelease=["GameControlUI." + release]),
        ], children=[
            node(side + "Hint", components=[at(BOTTOM, (0, 170), (190, 120))], children=[
                node("Bar", components=[at(BOTTOM, (0, 8), (150, 6)), image(WHITE), drop_shadow(2)]),
                # A picture, not a text: the fade takes every image of a hint and its first text.
                node("Arrow", components=[at(TOP, (0, -30), (64, 64)),
                                          image(WHITE, "hint_arrow_left" if left else "hint_arrow_right",
                                                preserveAspect=True), drop_shadow(2)]),
                # Room for two lines: a long caption wraps rather than reach toward the road.
                node("Caption", components=[at(BOTTOM, (0, 35), (160, 46)),
                                            text("HOLD " + side.upper(), 22, WHITE, bold=True), outline(2)]),
            ]),
        ])
    return screen_root("ControlInfo", components=[
        comp("GameControlUI", TutorialImg=["LeftButton/LeftHint", "RightButton/RightHint"], fadeImgs=["Divider"]),
    ], children=[
        half("Left"), half("Right"),
        # Between the two hints only: above them lies the car and the road ahead.
        node("Divider", components=[at(BOTTOM, (0, 170), (3, 120)), image((1, 1, 1, 0.25))]),
        # Over the halves: the pause screen, over the frozen game.
        button("Pause", "II", rect((0, 1), (0, 1), position=(44, -44), size=(60, 60)), "UIHandler.PauseGame",
               style="secondary", size=28, keys=["pause"]),
    ])


# The HUD keeps to the screen's corners and edges: the road ahead of the car (above it,
# in the middle of the screen) stays open. In a portrait window (450 units wide) the
# middle third starts 150 units from either edge; nothing of the HUD reaches into it
# below the top strip, and the objective lies under the car, not on its coin line.
CORNER = 14          # units from the screen's edges
TOP_LEFT = (0, 1)
TOP_RIGHT = (1, 1)
HEALTH_WIDTH = 140   # the bar, right-aligned under the coin counter
LOSS = (1, 0.93, 0.75, 1)  # the part of the bar a hit has just taken
HALO = (1, 1, 1, 0)       # the flash, a rim around the bar so the fill stays readable
HEALTH_GREEN = (0.13, 0.62, 0.32, 1)  # dark enough to read against the brightest place round the bar


def hud():
    bar = node("HealthBar", components=[
        rect(TOP_RIGHT, TOP_RIGHT, position=(-CORNER - HEALTH_WIDTH / 2 - 2, -86), size=(HEALTH_WIDTH, 20)),
        comp("Slider", minValue=0, maxValue=1, fillRect="HealthBar/Fill", value=1),
        comp("HealthSlider", shineImage="HealthBar/Shine", healthIndicator="HealthBar/Flash",
             lossImage="HealthBar/Loss", fillImage="HealthBar/Fill"),
    ], children=[
        # Drawn first, so a flash or the red shine rings the bar instead of covering it.
        node("Flash", components=[stretch(-6), image(HALO, "panel")]),
        node("Shine", components=[stretch(-4), image((1, 0, 0, 0), "panel")]),
        # Dark enough that the fill reads against the brightest place behind the bar.
        node("Back", components=[stretch(-3), image((0, 0, 0, 0.88), "panel")]),
        node("Loss", components=[stretch(), image(LOSS, "panel", type="filled", fillMethod="horizontal", fillOrigin=0,
                                                  fillAmount=1)]),
        node("Fill", components=[stretch(), image(HEALTH_GREEN, "panel")]),
        node("Heart", components=[rect((0, 0.5), (0, 0.5), position=(-19, 0), size=(32, 32)),
                                  # A lighter red than the warnings': it reads at the smallest UI scale.
                                  text("\u2665", 30, (1, 0.45, 0.43, 1), bold=True), outline(2)]),
    ])
    return screen_root("GameUI", children=[
        bar,
        coin_counter("Coins", rect((1, 1), (1, 1), position=(-66, -40), size=(112, 44))),
        node("ObjectiveText", components=[at(BOTTOM, (0, 58), (420, 84)),
                                          text("Collect all the\ncoins!", 34, WHITE, bold=True), outline(3)]),
    ])


def level_info():
    """The level number and the stage pips, in the top left corner under the pause button."""
    def pips(count):
        group = "Stages%d" % count
        spacing = 26
        children = []
        for k in range(count):
            x = (k + 0.5) * spacing - spacing * count / 2
            children.append(node("Pip%d" % k, components=[at(CENTER, (x, 0), (16, 16)),
                                                          image((1, 1, 1, 0.35), "circle")], children=[
                node("Mark", components=[stretch(), image(AMBER, "circle")])]))
        return node(group, active=False, components=[
            rect(TOP_LEFT, TOP_LEFT, position=(CORNER + spacing * count / 2, -132), size=(spacing * count, 20))],
            children=children)
    marks = {n: ["Stages%d/Pip%d/Mark" % (n, k) for k in range(n)] for n in (2, 3, 4)}
    return screen_root("LevelInfo", components=[comp(
        "LevelInfoUI", Stages4="Stages4", Stages3="Stages3", Stages2="Stages2", CompletedStages4=marks[4],
        CompletedStages3=marks[3], CompletedStages2=marks[2], LevelNumberText="LevelNumber")], children=[
        node("LevelNumber", components=[rect(TOP_LEFT, TOP_LEFT, position=(CORNER + 66, -100), size=(132, 34)),
                                        text("LEVEL 1", 26, WHITE, bold=True, align="middleLeft"), outline(2)]),
        pips(2), pips(3), pips(4),
    ])


def crash_screen():
    restart = node("RestartUI", components=[stretch()], children=[
        button("TryAgain", "TRY AGAIN", at(BOTTOM, (0, 250), (300, 80)), "UIHandler.RestartStage", size=34,
               keys=["submit"]),
        button("RestartLevel", "RESTART LEVEL", at(BOTTOM, (0, 155), (300, 60)), "UIHandler.RestartLevel",
               style="secondary", size=24),
        button("Menu", "MENU", at(BOTTOM, (0, 80), (180, 48)), "UIHandler.LaunchMainMenu", style="quiet",
               size=20, keys=["cancel"]),
    ])
    offer = node("ContinueUI", active=False, components=[stretch()], children=[
        label("Question", "CONTINUE?", at(CENTER, (0, 60), (420, 50)), 34, WHITE, bold=True, effects=[outline(2)]),
        node("Countdown", components=[at(CENTER, (0, -20), (140, 110)), text("5", 96, AMBER, bold=True),
                                      outline(3)]),
        button("Watch", "\u25b6  WATCH A VIDEO", at(BOTTOM, (0, 230), (320, 80)),
               "CrashUIHandler.ContinueButtonPressed", style="reward", size=28, keys=["submit"]),
        button("NoThanks", "NO THANKS", at(BOTTOM, (0, 140), (220, 52)), "CrashUIHandler.ChangeToRestartUI",
               style="quiet", size=20, keys=["cancel"]),
    ])
    return screen_root("CrashUI", components=[
        comp("CrashUIHandler", RestartUI="RestartUI", ContinueUI="ContinueUI", countdownText="ContinueUI/Countdown"),
    ], children=[
        scrim(),
        label("Title", "CRASHED!", at(CENTER, (0, 225), (420, 90)), 64, RED, bold=True, effects=[outline(3)]),
        restart, offer,
        hint_text("Enter: go on \u00b7 Esc: back", ["confirm:go on", "back:back"]),
    ])


def pause_screen():
    """Over the frozen game: back to the drive, the level again, the menu, the settings."""
    return screen_root("PauseUI", components=[
        comp("PauseScreen", WhereText="Panel/Where", RestartButton="Panel/RestartLevel", MenuButton="Panel/Menu",
             TutorialNote="Panel/TutorialNote"),
    ], children=[
        scrim(),
        panel("Panel", at(CENTER, (0, 0), (360, 450)), [
            label("Title", "PAUSED", at(TOP, (0, -50), (320, 60)), 44, WHITE, bold=True),
            label("Where", "LEVEL 1", at(TOP, (0, -102), (320, 32)), 20, MUTED, bold=True),
            button("Resume", "▶  RESUME", at(TOP, (0, -182), (280, 84)), "UIHandler.ResumeGame", size=34,
                   keys=["submit", "cancel"]),
            button("RestartLevel", "RESTART LEVEL", at(TOP, (0, -280), (280, 64)), "UIHandler.RestartLevel",
                   style="secondary", size=24),
            button("Menu", "MENU", at(TOP, (0, -362), (200, 52)), "UIHandler.LaunchMainMenu", style="quiet",
                   size=22),
            # In the tutorial, in the place of the level's buttons.
            node("TutorialNote", active=False, components=[
                at(TOP, (0, -310), (300, 120)),
                text("Hold the left or the right half of the screen (or A / D) to drift that way; "
                     "let go to straighten up.", 22, MUTED, min_size=14),
                # The drift keys the player uses; after a touch the screen's halves only.
                comp("InputHints", label="Panel/TutorialNote",
                     sentence="Hold the left or the right half of the screen (or {0}) to drift that way; "
                              "let go to straighten up.", keys=["drift"],
                     touchSentence="Hold the left or the right half of the screen to drift that way; "
                                   "let go to straighten up.")]),
            # Inside the panel: below it lies the objective of the stage.
            label("KeyHint", "Enter, Esc: resume", at(TOP, (0, -420), (320, 26)), 16, MUTED,
                  effects=[comp("InputHints", label="Panel/KeyHint", parts=["confirm+back:resume"])]),
        ]),
        button("Settings", "\u2699", rect((0, 1), (0, 1), position=(44, -44), size=(60, 60)),
               "UIHandler.LaunchSettingsView", style="secondary", size=34),
    ])


def stage_success():
    # The full-screen sheet of streaks (flyby.py), switched on by the screen when it is due.
    fly = place("ui/FlyBy", name="FlyBy")
    return screen_root("StageSuccessUI", components=[
        comp("StageSuccessUI", stageCompleteTxt="Announcement", LevelTxt="Level", flyByEffect="FlyBy"),
    ], children=[
        scrim("Shade", (0.02, 0.03, 0.05, 0.3), raycast=True),
        fly,
        label("Level", "LEVEL 1", at(TOP, (0, -60), (300, 44)), 30, AMBER, bold=True, effects=[outline(2)]),
        node("Announcement", components=[at(CENTER, (0, 40), (420, 180)),
                                         text("STAGE 1\nCOMPLETE", 64, WHITE, bold=True), outline(3),
                                         drop_shadow(5), comp("ShowText", doNotFadeOut=True)]),
    ])


def stars():
    row = []
    for k in range(1, 6):
        x = (k - 3) * 44
        row.append(node("Star%d" % k, components=[at(CENTER, (x, 0), (40, 40)), text("\u2606", 36, MUTED),
                                                 comp("EnableStar", thisStarIndex=k,
                                                      filledStar="UpgradeTheCarOption/Stars/Star%d/Filled" % k)],
                        children=[node("Filled", components=[stretch(), text("\u2605", 36, AMBER), outline(1.5)])]))
    return row


def level_success():
    upgrade = node("UpgradeTheCarOption", active=False, components=[stretch()], children=[
        # The car's level: five stars on a dark band, the reached ones filled.
        node("Stars", components=[at(BOTTOM, (0, 288), (236, 46)), image((0.02, 0.03, 0.05, 0.72), "panel")],
             children=stars()),
        button("UpgradeButton", "UPGRADE", at(BOTTOM, (0, 200), (300, 84)), "SuccessUI.UpgradeCarPressed",
               size=32, keys=["submit"], caption_right=90, children=[
                   # The offer goes with its button once the upgrade is paid for.
                   label("Offer", "UPGRADE YOUR CAR", at(CENTER, (0, 130), (420, 40)), 26, WHITE, bold=True,
                         effects=[outline(2)]),
                   node("Price", components=[rect((1, 0.5), (1, 0.5), position=(-50, 0), size=(80, 40))], children=[
                       node("Coin", components=[rect((0, 0.5), (0, 0.5), position=(12, 0), size=(24, 24)),
                                                image(WHITE, "coin", preserveAspect=True)]),
                       node("Amount", components=[rect((0, 0), (1, 1), position=(14, 0), size=(-28, 0)),
                                                  text("100", 22, (0.16, 0.1, 0, 1), bold=True)]),
                   ])]),
        node("CarUpgradedView", active=False, components=[stretch()], children=[
            # Under the stars, where the upgrade button stood.
            label("Done", "CAR UPGRADED!", at(BOTTOM, (0, 228), (420, 50)), 34, GREEN, bold=True,
                  effects=[outline(2)]),
            label("UpgradeLevel", "UPGRADE LEVEL 1", at(BOTTOM, (0, 184), (420, 34)), 24, WHITE, bold=True,
                  effects=[outline(2)]),
            button("NextLevel", "NEXT LEVEL", at(BOTTOM, (0, 110), (300, 80)), "UIHandler.NextLevel", size=32,
                   keys=["submit"]),
        ]),
    ])
    return screen_root("SuccessUI", components=[focus_navigator(), comp(
        "SuccessUI", LevelSucceededText="Heading/LevelText", UpgradeTheCarOption="UpgradeTheCarOption",
        GetNewCarOption="GetNewCarOption", NextLevelOption="NextLevelOption", NoThanks_nextlevel="NoThanks",
        carUpgradedView="UpgradeTheCarOption/CarUpgradedView",
        upgradeCarButton="UpgradeTheCarOption/UpgradeButton", topicItem="Heading/Topic",
        rateMeDialog="RateMe", carUpgradeLevelText="UpgradeTheCarOption/CarUpgradedView/UpgradeLevel")], children=[
        # The HUD's coin counter stays up over this screen: no second one here.
        scrim("Shade", (0.02, 0.03, 0.05, 0.25), raycast=True),
        node("Heading", components=[at(TOP, (0, -250), (420, 170))], children=[
            label("Topic", "WELL DRIVEN!", at(TOP, (0, -20), (420, 40)), 28, AMBER, bold=True, effects=[outline(2)]),
            node("LevelText", components=[at(TOP, (0, -100), (420, 120)),
                                          text("LEVEL 1\nSUCCESSFUL!", 52, WHITE, bold=True), outline(3)]),
        ]),
        upgrade,
        node("NextLevelOption", active=False, components=[stretch()], children=[
            button("NextLevel", "NEXT LEVEL", at(BOTTOM, (0, 200), (300, 84)), "UIHandler.NextLevel", size=34,
                   keys=["submit"]),
        ]),
        node("GetNewCarOption", active=False, components=[stretch()], children=[
            label("Maxed", "Your car is fully upgraded!", at(BOTTOM, (0, 310), (420, 36)), 24, WHITE, bold=True,
                  effects=[outline(2)]),
            button("NewCar", "GET A NEW CAR", at(BOTTOM, (0, 230), (300, 80)), "UIHandler.LaunchGarage", size=30,
                   keys=["submit"]),
            button("NextLevel", "NEXT LEVEL", at(BOTTOM, (0, 150), (240, 56)), "UIHandler.NextLevel",
                   style="secondary", keys=["cancel"]),
        ]),
        button("NoThanks", "NO THANKS, NEXT LEVEL", at(BOTTOM, (0, 110), (300, 52)), "UIHandler.NextLevel",
               style="quiet", size=20, keys=["cancel"], active=False),
        node("RateMe", active=False, components=[stretch()], children=[
            scrim(),
            panel("Panel", at(CENTER, (0, 0), (380, 280)), [
                label("Title", "ENJOYING THE RIDE?", at(TOP, (0, -45), (340, 44)), 28, WHITE, bold=True),
                label("Stars", "\u2605\u2605\u2605\u2605\u2605", at(TOP, (0, -100), (300, 50)), 40, AMBER),
                button("Yes", "RATE IT", at(BOTTOM, (-90, 60), (160, 60)), "SuccessUI.RateMeYes", size=24,
                       keys=["submit"]),
                button("No", "NOT NOW", at(BOTTOM, (90, 60), (160, 60)), "SuccessUI.RateMeNo", style="secondary",
                       size=22, keys=["cancel"]),
            ]),
        ]),
        focus_frame(),
    ])


def drift_guide_row(y):
    """The drift guide's switch: its own component shows and stores the choice."""
    row = toggle_row("DriftGuideRow", "DRIFT GUIDE", "DriftGuideSetting.Toggle", y, "Panel/DriftGuideRow")
    row.setdefault("components", []).append(comp("DriftGuideSetting", toggle="Panel/DriftGuideRow/Toggle"))
    return row


def ui_scale_row(y):
    """The UI scale: the caption, a minus button, the percentage and a plus button."""
    return node("UiScaleRow", components=[rect((0, 1), (1, 1), position=(0, y), size=(-40, 56)),
                                          comp("UiScaleRow", valueText="Panel/UiScaleRow/Value")], children=[
        node("Caption", components=[rect((0, 0), (0.4, 1), position=(8, 0), size=(-28, 0)),
                                    text("UI SIZE", 19, WHITE, bold=True, align="middleLeft", wrap=False)]),
        button("Down", "\u2212", rect((0.4, 0.5), (0.4, 0.5), position=(22, 0), size=(44, 44)), "UiScaleRow.Down",
               style="secondary", size=26),
        node("Value", components=[rect((0.4, 0.5), (1, 0.5), position=(-3, 0), size=(-106, 40)),
                                  text("100%", 22, WHITE, bold=True)]),
        button("Up", "+", rect((1, 0.5), (1, 0.5), position=(-34, 0), size=(44, 44)), "UiScaleRow.Up",
               style="secondary", size=26),
    ])


def controls_row(y):
    """The way to the rebind screen: the caption and a CHANGE button."""
    return node("ControlsRow", components=[rect((0, 1), (1, 1), position=(0, y), size=(-40, 56))], children=[
        node("Caption", components=[rect((0, 0), (1, 1), position=(12, 0), size=(-24, 0)),
                                    text("CONTROLS", 24, WHITE, bold=True, align="middleLeft")]),
        button("Change", "CHANGE", rect((1, 0.5), (1, 0.5), position=(-70, 0), size=(120, 44)), "ControlsScreen.Open",
               style="secondary", size=20),
    ])


ACTIONS = [("driftLeft", "DRIFT LEFT"), ("driftRight", "DRIFT RIGHT"), ("confirm", "CONFIRM"), ("back", "BACK"),
           ("pause", "PAUSE")]


def controls_panel():
    """The rebind screen over the settings: per action a button with its keys and one
    with its pad buttons; a press on either waits for the new one (ControlsScreen)."""
    rows = []
    for i, (name, title) in enumerate(ACTIONS):
        row = name[0].upper() + name[1:]
        rows.append(node(row, components=[rect((0, 1), (1, 1), position=(0, -130 - 56 * i), size=(-40, 52))], children=[
            # Two lines where a language names the action at length.
            node("Caption", components=[rect((0, 0), (0.3, 1), position=(6, 0), size=(-12, 0)),
                                        text(title, 17, WHITE, bold=True, align="middleLeft", min_size=11)]),
            button("Keys", "-", rect((0.3, 0.5), (0.62, 0.5), size=(-8, 44)), "ControlsScreen.PickKey(%d)" % i,
                   style="secondary", size=17),
            button("Pad", "-", rect((0.62, 0.5), (1, 0.5), size=(-8, 44)), "ControlsScreen.PickPad(%d)" % i,
                   style="secondary", size=17),
        ]))
    # Wider than the settings: a row names up to four keys in two columns.
    return panel("Controls", at(CENTER, (0, 0), (480, 580)), active=False, extra=[comp("ScaleToFit", margin=12)],
                 children=[
        label("Title", "CONTROLS", at(TOP, (0, -42), (440, 50)), 34, WHITE, bold=True),
        label("KeysHeading", "KEYS", rect((0.3, 1), (0.62, 1), position=(-7, -88), size=(-8, 26)), 16, MUTED,
              bold=True),
        label("PadHeading", "PAD", rect((0.62, 1), (1, 1), position=(-13, -88), size=(-8, 26)), 16, MUTED, bold=True),
        *rows,
        label("Status", "Press a control to change it.", at(TOP, (0, -412), (440, 44)), 17, MUTED),
        button("Reset", "RESET TO DEFAULTS", at(BOTTOM, (0, 112), (260, 48)), "ControlsScreen.Reset", style="quiet",
               size=18),
        button("Done", "DONE", at(BOTTOM, (0, 46), (240, 64)), "ControlsScreen.Close", size=28,
               keys=["submit", "cancel"]),
    ])


def language_row(y):
    """The language: the caption, then the language in use by its own name between a
    button for the one before and one for the one after."""
    path = "Panel/LanguageRow"
    return node("LanguageRow", components=[rect((0, 1), (1, 1), position=(0, y), size=(-40, 56)),
                                           comp("LanguageRow", valueText=path + "/Value")], children=[
        node("Caption", components=[rect((0, 0), (0.4, 1), position=(8, 0), size=(-28, 0)),
                                    text("LANGUAGE", 19, WHITE, bold=True, align="middleLeft", wrap=False)]),
        button("Previous", "\u2039", rect((0.4, 0.5), (0.4, 0.5), position=(22, 0), size=(44, 44)),
               "LanguageRow.Previous", style="secondary", size=34),
        node("Value", components=[rect((0.4, 0.5), (1, 0.5), position=(-3, 0), size=(-106, 44)),
                                  text("System", 18, WHITE, bold=True, wrap=False)]),
        button("Next", "\u203a", rect((1, 0.5), (1, 0.5), position=(-34, 0), size=(44, 44)), "LanguageRow.Next",
               style="secondary", size=34),
    ])


def settings_view():
    # The shadows row comes last: it is shown on Android only.
    rows = [toggle_row("SoundRow", "SOUND", "UIHandler.ToggleSound", -96, "Panel/SoundRow"),
            toggle_row("MusicRow", "MUSIC", "UIHandler.ToggleMusic", -152, "Panel/MusicRow"),
            toggle_row("VibrationRow", "VIBRATION", "UIHandler.ToggleHaptic", -208, "Panel/VibrationRow"),
            volume_row("VolumeRow", "VOLUME", 0, -264, "Panel/VolumeRow"),
            volume_row("MusicVolumeRow", "MUSIC VOL", 1, -320, "Panel/MusicVolumeRow"),
            volume_row("EffectsVolumeRow", "FX VOL", 2, -376, "Panel/EffectsVolumeRow"),
            drift_guide_row(-432),
            language_row(-488),
            ui_scale_row(-544),
            controls_row(-600),
            toggle_row("ShadowsRow", "SHADOWS", "UIHandler.ToggleShadowsAndroid", -656, "Panel/ShadowsRow")]
    keys = ["Controls/%s/Keys/Label" % (n[0].upper() + n[1:]) for n, _ in ACTIONS]
    pads = ["Controls/%s/Pad/Label" % (n[0].upper() + n[1:]) for n, _ in ACTIONS]
    return screen_root("SettingsView", components=[
        focus_navigator(),
        comp("ControlsScreen", settingsPanel="Panel", controlsPanel="Controls", keyTexts=keys, padTexts=pads,
             statusText="Controls/Status"),
    ], children=[
        scrim(),
        # Eleven rows; kept inside the screen on short screens and at the player's
        # largest UI scale.
        panel("Panel", at(CENTER, (0, 0), (400, 830)), extra=[comp("ScaleToFit", margin=12)], children=[
            label("Title", "SETTINGS", at(TOP, (0, -42), (360, 50)), 34, WHITE, bold=True),
            *rows,
            button("Terms", "Terms of service", at(BOTTOM, (-92, 112), (168, 44)), "UIHandler.LaunchTermsOfService",
                   style="quiet", size=16),
            button("Privacy", "Privacy policy", at(BOTTOM, (92, 112), (168, 44)), "UIHandler.LaunchPrivacyPolicy",
                   style="quiet", size=16),
            button("Close", "DONE", at(BOTTOM, (0, 46), (240, 64)), "UIHandler.DismissSettingsView", size=28,
                   keys=["submit", "cancel"]),
        ]),
        controls_panel(),
        focus_frame(),
    ])


def consent_dialog():
    # What the game keeps and sends: no ad network is built in, so nothing leaves the machine.
    body = ("Driftline keeps your progress, your settings and a count of a few game events on this computer. "
            "Nothing is sent anywhere: there are no ads from an ad network, and the videos that earn coins "
            "are a short countdown the game shows itself.")
    return screen_root("GDPRDialog", components=[focus_navigator("Panel/Accept")], children=[
        scrim(),
        panel("Panel", at(CENTER, (0, 0), (400, 440)), [
            label("Title", "BEFORE YOU DRIVE", at(TOP, (0, -44), (360, 50)), 30, WHITE, bold=True),
            node("Body", components=[rect((0, 1), (1, 1), position=(0, -170), size=(-48, 190)),
                                     comp("Text", text=body, font="DejaVuSans", fontSize=20, alignment="upperLeft",
                                          color=color(*MUTED), raycastTarget=False, bestFit=True, minSize=12,
                                          maxSize=20)]),
            button("Terms", "Terms of service", at(BOTTOM, (-92, 130), (168, 44)), "UIHandler.LaunchTermsOfService",
                   style="quiet", size=16),
            button("Privacy", "Privacy policy", at(BOTTOM, (92, 130), (168, 44)), "UIHandler.LaunchPrivacyPolicy",
                   style="quiet", size=16),
            button("Accept", "OK, LET'S DRIVE", at(BOTTOM, (0, 55), (300, 64)), "UIHandler.DismissGDPRView",
                   size=26, keys=["submit", "cancel"]),
        ]),
        focus_frame(),
    ])


def start_up_screen():
    """Over the game scene while it loads: the look of the loading scene, the bar the
    loading sequence fills, then a fade (FadeOut) that removes it."""
    return screen_root("StartUpScreen", active=True, components=[comp(
        "FadeOut", BGImg="Background", BGImg2="Vignette", LogoBG="LogoBand")], children=[
        node("Background", components=[stretch(), image((0, 0, 0, 1), raycast=True)]),
        node("Vignette", components=[stretch(), image((0, 0, 0, 1))], children=[]),
        node("LogoBand", components=[at(TOP, (0, -250), (2000, 130)), image((1, 1, 1, 0.06))]),
        node("Title", components=[at(TOP, (0, -250), (440, 96)), text("DRIFTLINE", 72, WHITE, bold=True),
                                  comp("FadeWith", source="Background")]),
        node("Subtitle", components=[at(TOP, (0, -322), (420, 36)), text("hold left or right to drift", 22, MUTED),
                                     comp("FadeWith", source="Background")]),
        node("Spinner", components=[at(BOTTOM, (0, 250), (64, 64)), image(AMBER, "spinner"), comp("WaitRotate"),
                                    comp("FadeWith", source="Background")]),
        node("ProgressBar", components=[
            at(BOTTOM, (0, 160), (340, 18)),
            comp("Slider", minValue=0, maxValue=1, fillRect="ProgressBar/Fill"),
        ], children=[
            node("Back", components=[stretch(), image((0.18, 0.2, 0.26, 1), "panel")]),
            node("Fill", components=[stretch(), image(AMBER, "panel")]),
        ]),
    ])


def write_all(out):
    out.write("ui/MainMenu.json", main_menu())
    out.write("ui/ControlInfo.json", steering_controls())
    out.write("ui/GameUI.json", hud())
    out.write("ui/LevelInfo.json", level_info())
    out.write("ui/CrashScreen.json", crash_screen())
    out.write("ui/PauseScreen.json", pause_screen())
    out.write("ui/StageSuccess.json", stage_success())
    out.write("ui/LevelSuccess.json", level_success())
    out.write("ui/SettingsView.json", settings_view())
    out.write("ui/ConsentDialog.json", consent_dialog())
    out.write("ui/StartUpScreen.json", start_up_screen())
