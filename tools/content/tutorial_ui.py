"""The tutorial's overlay, "ui/TutorialOverlay": the words and pictures that teach a new
player to drift. The screens place it under their canvas (a 480 x 800 reference height,
so it is 800 units high and 450 to 1420 wide on a phone held either way); the tutorial
script switches its parts by step:
  Welcome (before the first hint): what the game is and that the car drives itself;
  Intro   (before the first hint and after completion): the line the completion text replaces;
  TurnLeftHint / TurnRightHint: that half of the screen lit, a finger on it, the way the
          car will bend, and in words what to hold and for how long;
  ProgressBar: fills while the side is held; it starts on the left and the script moves it
          to the right (its x is negated), so it sits at +-BAR_X from the middle;
  OKButton: after completion, on to the first level.
"""
from content_json import color, comp, node
from ui_kit import button, outline, rect, shortcut

# The hold each drift step needs and the pause before the first hint (the script's values).
HOLD_SECONDS = 2
BAR_X = 115       # the bar's offset from the middle: inside either half at 450 units wide
BAR_Y = -170
HAND_Y = -30
GOLD = (1, 0.78, 0.15, 1)
WHITE = (1, 1, 1, 1)
SOFT = (0.86, 0.9, 0.96, 1)
OK_TEXT = "OK \u2014 ON TO LEVEL 1"
# The banners' titles keep clear of the pause button in the top left corner: they start
# TITLE_LEFT units in from the band's left edge (12 in from the screen's) and stay on one line.
TITLE_LEFT = 68
EDGE_TOP = 0.22   # the top of the line between the lit and the dark half, of the screen's height
DONE_BEFORE = "Two moves to learn:\ndrift left, then right."


def text(value, size, col=WHITE, bold=False, align="middleCenter", min_size=12, outline=True, wrap=True):
    parts = [comp("Text", text=value, font="DejaVuSans-Bold" if bold else "DejaVuSans", fontSize=size,
                  alignment=align, color=color(*col), bestFit=True, minSize=min_size, maxSize=size,
                  wrap=wrap, raycastTarget=False)]
    if outline:
        parts.append(comp("Outline", effectColor=color(0, 0, 0, 0.55), effectDistance=[1.5, -1.5]))
    return parts


def image(col, texture=None, **extra):
    fields = {"color": color(*col), "raycastTarget": False}
    if texture:
        fields["texture"] = texture
    fields.update(extra)
    return comp("Image", **fields)


def banner(name, title, lines, keys):
    """The words of a hint, at the top of the screen on a dark band."""
    return node(name, components=[rect((0, 1), (1, 1), position=(0, -20), size=(-24, 190), pivot=(0.5, 1)),
                                  image((0.04, 0.05, 0.08, 0.72))], children=[
        node("Title", components=[rect((0, 1), (1, 1), position=((TITLE_LEFT - 12) / 2, -14),
                                       size=(-TITLE_LEFT - 12, 58), pivot=(0.5, 1))]
             + text(title, 46, GOLD, bold=True, min_size=20, wrap=False)),
        node("Lines", components=[rect((0, 0), (1, 1), position=(0, -14), size=(-28, -86))]
             + text(lines, 26, WHITE, min_size=14)),
        node("Keys", components=[rect((0, 0), (1, 0), position=(0, 10), size=(-28, 30), pivot=(0.5, 0))]
             + text(keys, 19, SOFT, min_size=11, outline=False)),
    ])


def side_hint(name, left):
    """One drift step: the half to hold lit up, a finger on it, the arrow of the drift."""
    sign = -1 if left else 1
    word = "LEFT" if left else "RIGHT"
    key = "A" if left else "D"
    half = ((0, 0), (0.5, 1)) if left else ((0.5, 0), (1, 1))
    return node(name, active=False, components=[rect((0, 0), (1, 1))], children=[
        node("LitHalf", components=[rect(*half), image((1, 0.85, 0.3, 0.13))], children=[
            # The line between the halves runs only where the thumbs are: the car drives
            # along the middle of the screen, above it.
            node("Edge", components=[rect((1, 0), (1, EDGE_TOP), size=(6, 0)) if left
                                     else rect((0, 0), (0, EDGE_TOP), size=(6, 0)),
                                     image((1, 0.85, 0.3, 0.55))]),
        ]),
        node("Ripple", components=[rect((0.5, 0.5), (0.5, 0.5), position=(sign * BAR_X, HAND_Y + 52), size=(92, 92)),
                                   image((1, 0.85, 0.3, 0.9), "hint_ripple"), comp("TutorialPulse", period=1.0,
                                                                                  minScale=0.75, maxScale=1.15)]),
        node("Hand", components=[rect((0.5, 0.5), (0.5, 0.5), position=(sign * BAR_X + 10, HAND_Y), size=(110, 110)),
                                 image(WHITE, "hint_hand", preserveAspect=True)]),
        node("Arrow", components=[rect((0.5, 0.5), (0.5, 0.5), position=(sign * (BAR_X + 25), HAND_Y + 140),
                                       size=(84, 84)),
                                  image(GOLD, "hint_arrow_left" if left else "hint_arrow_right",
                                        preserveAspect=True)]),
        # On a plate of its own and edged, so that it reads over the lit half at any size
        # and at the smallest UI scale.
        node("HoldPlate", components=[rect((0.5, 0.5), (0.5, 0.5), position=(sign * BAR_X, BAR_Y + 44), size=(216, 40)),
                                      image((0.04, 0.05, 0.08, 0.6), "panel")]),
        node("HoldLabel", components=[rect((0.5, 0.5), (0.5, 0.5), position=(sign * BAR_X, BAR_Y + 44), size=(204, 34))]
             + text("HOLD %s" % word, 28, GOLD, bold=True) + [outline(2)]),
        banner("Words", "DRIFT %s" % word,
               "Touch and HOLD the %s half of the screen for %d seconds: the car drifts %s."
               % (word.lower(), HOLD_SECONDS, word.lower()),
               "keyboard: hold %s  \u00b7  gamepad: stick or shoulder %s" % (key, word.lower())),
    ])


def progress_bar():
    return node("ProgressBar", active=False,
                components=[rect((0.5, 0.5), (0.5, 0.5), position=(-BAR_X, BAR_Y), size=(190, 26))], children=[
        node("Back", components=[rect((0, 0), (1, 1), size=(6, 6)), image((0.04, 0.05, 0.08, 0.8), "panel")]),
        node("Fill", components=[rect((0, 0), (1, 1)),
                                 image(GOLD, "panel", type="filled", fillMethod="horizontal", fillOrigin=0,
                                       fillAmount=0)]),
        node("Seconds", components=[rect((0.5, 0), (0.5, 0), position=(0, -20), size=(200, 26), pivot=(0.5, 1))]
             + text("keep holding for %d seconds" % HOLD_SECONDS, 18, WHITE, bold=True, min_size=10)),
    ])


def overlay():
    welcome = node("Welcome", components=[rect((0, 1), (1, 1), position=(0, -30), size=(-24, 230), pivot=(0.5, 1)),
                                          image((0.04, 0.05, 0.08, 0.6))], children=[
        node("Title", components=[rect((0, 1), (1, 1), position=((TITLE_LEFT - 12) / 2, -16),
                                       size=(-TITLE_LEFT - 12, 64), pivot=(0.5, 1))]
             + text("WELCOME TO DRIFTLINE!", 44, GOLD, bold=True, min_size=18)),
        node("Lines", components=[rect((0, 0), (1, 1), position=(0, -24), size=(-32, -100))]
             + text("Your car drives by itself.\nYou only steer: hold one side of the screen to drift "
                    "that way, let go to straighten up.", 26, WHITE, min_size=14)),
    ])
    intro = node("Intro", components=[rect((0, 0), (1, 0), position=(0, 150), size=(-24, 140), pivot=(0.5, 0)),
                                      image((0.04, 0.05, 0.08, 0.6))], children=[
        node("Text", components=[rect((0, 0), (1, 1), size=(-24, -16))]
             + text(DONE_BEFORE, 36, WHITE, bold=True, min_size=18)),
    ])
    ok = node("OKButton", active=False,
              components=[rect((0.5, 0), (0.5, 0), position=(0, 60), size=(360, 76), pivot=(0.5, 0)),
                          image((0.2, 0.75, 0.35, 1), "panel", raycastTarget=True),
                          comp("Button", onClick=["GameData.SetTheNextLevel"]), shortcut("submit"),
                          comp("TutorialPulse", period=1.4, minScale=0.97, maxScale=1.05)], children=[
        node("Label", components=[rect((0, 0), (1, 1))] + text(OK_TEXT, 30, WHITE, bold=True, min_size=14, wrap=False)),
    ])
    # Escape (pad B) pauses here as it does in the levels; the same corner, the same look.
    pause = button("Pause", "II", rect((0, 1), (0, 1), position=(44, -44), size=(60, 60)), "UIHandler.PauseGame",
                   style="secondary", size=28, keys=["pause"])
    hints = comp("TutorialHints", TutorialDoneTextTEMPPI="Intro/Text", ProgressBarFillImage="ProgressBar/Fill",
                 TurningLeftImage="TurnLeftHint", TurningRightImage="TurnRightHint", ProgressBar="ProgressBar",
                 TutorialInfoTextObject1="Welcome", TutorialInfoTextObject2="Intro", OKButton="OKButton",
                 PauseButton="Pause")
    return node("TutorialOverlay", components=[rect((0, 0), (1, 1)), hints], children=[
        side_hint("TurnLeftHint", True), side_hint("TurnRightHint", False), progress_bar(), welcome, intro, ok, pause,
    ])


def write_all(out):
    out.write("ui/TutorialOverlay.json", overlay())
