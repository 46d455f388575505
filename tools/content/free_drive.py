"""Free driving's overlay, "ui/FreeDriveOverlay": a canvas of its own (the game's screens
are put aside while free driving) with a BACK button and a line on how to steer, in the
keys or pad buttons the player uses.
"""
from content_json import color, comp, node
from ui_kit import rect

GOLD = (1, 0.78, 0.15, 1)


def label(value, size, col=(1, 1, 1, 1), bold=False, wrap=True):
    return [comp("Text", text=value, font="DejaVuSans-Bold" if bold else "DejaVuSans", fontSize=size,
                 alignment="middleCenter", color=color(*col), bestFit=True, minSize=10, maxSize=size,
                 wrap=wrap, raycastTarget=False),
            # Dark enough that the gold title reads over a bright sky when it shrinks to fit.
            comp("Outline", effectColor=color(0, 0, 0, 0.85), effectDistance=[1.5, -1.5])]


def overlay():
    back = node("Back", components=[rect((0, 1), (0, 1), position=(16, -16), size=(130, 58), pivot=(0, 1)),
                                    comp("Image", texture="panel", color=color(0.1, 0.12, 0.16, 0.85)),
                                    comp("Button", onClick=["FreeDrive.Stop"])], children=[
        node("Label", components=[rect((0, 0), (1, 1))] + label("\u2190 BACK", 26, bold=True)),
    ])
    # Clear of the BACK button on the left only (16 + 130 units and a gap), so that a
    # long title still fits a narrow screen at the largest UI size.
    title = node("Title", components=[rect((0, 1), (1, 1), position=(77, -24), size=(-170, 50), pivot=(0.5, 1))]
                 + label("FREE DRIVE", 36, GOLD, bold=True, wrap=False))
    # In the player's own keys or pad buttons; after a touch, the screen's halves only.
    keys = comp("InputHints", label="Hint/Text",
                sentence="Hold {0} or {1}, a half of the screen or the stick to drift  \u00b7  {2}: back",
                keys=["driftLeft", "driftRight", "back"], touchSentence="Hold a half of the screen to drift")
    hint = node("Hint", components=[rect((0, 0), (1, 0), position=(0, 22), size=(-24, 60), pivot=(0.5, 0)),
                                    comp("Image", color=color(0.04, 0.05, 0.08, 0.55), raycastTarget=False), keys],
                children=[
        node("Text", components=[rect((0, 0), (1, 1), size=(-20, -8))]
             + label("Hold A or D, a half of the screen or the stick to drift  \u00b7  Esc: back", 22)),
    ])
    return node("FreeDriveOverlay", components=[
        comp("Canvas", referenceResolution=[480, 800], matchWidthOrHeight=1, sortOrder=5),
        rect((0, 0), (1, 1)),
    ], children=[back, title, hint])


def write_all(out):
    out.write("ui/FreeDriveOverlay.json", overlay())
