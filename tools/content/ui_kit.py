"""The screens' building blocks: one palette, rectangles by anchor, texts, panels, buttons,
toggles and key shortcuts, as template nodes. Every screen template is made from these, so
the screens share their colours, fonts and button look. Used by screens.py and scenes.py.
"""
from content_json import color, comp, node

# The palette: a night-blue base, amber for what the player should press, green for
# rewards, red for damage and crashes.
INK = (0.06, 0.07, 0.1)
PANEL = (0.11, 0.13, 0.19, 0.96)
PANEL_EDGE = (0.32, 0.37, 0.5, 1)
SCRIM = (0.02, 0.03, 0.05, 0.62)
AMBER = (1.0, 0.76, 0.12, 1)
AMBER_TEXT = (0.16, 0.1, 0.0, 1)
SLATE = (0.25, 0.3, 0.42, 1)
GREEN = (0.22, 0.78, 0.42, 1)
RED = (0.94, 0.27, 0.25, 1)
WHITE = (1, 1, 1, 1)
MUTED = (0.72, 0.76, 0.85, 1)
SHADOW = (0, 0, 0, 0.45)

BOLD = "DejaVuSans-Bold"
REGULAR = "DejaVuSans"

BUTTON_STYLES = {
    # fill, text colour
    "primary": (AMBER, AMBER_TEXT),
    "secondary": (SLATE, WHITE),
    "reward": (GREEN, (0.02, 0.12, 0.05, 1)),
    "danger": (RED, WHITE),
    # A dark well rather than a faint wash: over a bright place a see-through fill
    # left the caption at under 2:1.
    "quiet": ((0.06, 0.07, 0.1, 0.88), MUTED),
}


def rect(anchor_min, anchor_max, position=(0, 0), size=(0, 0), pivot=None):
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
              "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    return comp("UiRect", **fields)


def stretch(inset=0):
    return rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))


def at(anchor, position, size):
    """A box of `size` whose centre sits at `position` from an anchor point."""
    return rect(anchor, anchor, position=position, size=size)


def image(col=WHITE, texture=None, raycast=False, sliced=True, **extra):
    fields = {"color": color(*col), "raycastTarget": raycast}
    if texture:
        fields["texture"] = texture
        if sliced and texture == "panel":
            fields.update(type="sliced", sliceBorder=16, sliceScale=0.75)
    fields.update(extra)
    return comp("Image", **fields)


def text(value, size=24, col=WHITE, bold=False, align="middleCenter", best_fit=True, wrap=True, min_size=None):
    fields = {"text": value, "font": BOLD if bold else REGULAR, "fontSize": size, "alignment": align,
              "color": color(*col), "raycastTarget": False, "wrap": wrap}
    if best_fit:
        fields.update(bestFit=True, maxSize=size, minSize=min_size or max(10, size // 2))
    return comp("Text", **fields)


def outline(width=2, col=(0, 0, 0, 0.85)):
    return comp("Outline", effectColor=color(*col), effectDistance=[width, -width])


def drop_shadow(distance=3, col=SHADOW):
    return comp("Shadow", effectColor=color(*col), effectDistance=[0, -distance])


def label(name, value, placement, size=24, col=WHITE, bold=False, align="middleCenter", effects=(), active=None,
          children=None):
    return node(name, active=active, components=[placement, text(value, size, col, bold, align)] + list(effects),
                children=children)


def shortcut(kind):
    """The player's confirm keys ("submit"), back keys ("cancel") or pause keys ("pause") click the button."""
    return comp("KeyShortcut", action={"submit": 0, "cancel": 1, "pause": 2}[kind])


def button(name, caption, placement, op, style="primary", size=26, keys=(), active=None, extra=None,
           children=None, caption_right=0):
    """A button: a rounded fill in its style, a bold caption (kept `caption_right` units
    clear of the right edge, for a price beside it) and a drop shadow."""
    fill, ink = BUTTON_STYLES[style]
    parts = [placement, image(fill, "panel", raycast=True),
             comp("Button", onClick=[op] if op else [], normalColor=color(1, 1, 1, 1),
                  pressedColor=color(0.72, 0.72, 0.72, 1), disabledColor=color(0.55, 0.55, 0.55, 0.55)),
             drop_shadow(4)]
    parts += [shortcut(k) for k in keys]
    if extra:
        parts += extra
    caption_box = rect((0, 0), (1, 1), position=(-caption_right / 2, 0), size=(-16 - caption_right, -16))
    kids = [node("Label", components=[caption_box, text(caption, size, ink, bold=True, wrap=False)])]
    if children:
        kids += children
    return node(name, active=active, components=parts, children=kids)


def panel(name, placement, children, col=PANEL, active=None, extra=None):
    parts = [placement, image(col, "panel", raycast=True), comp("Outline", effectColor=color(*PANEL_EDGE),
                                                                effectDistance=[1.5, -1.5])]
    if extra:
        parts += extra
    return node(name, active=active, components=parts, children=children)


def scrim(name="Scrim", col=SCRIM, raycast=True):
    """A full-screen shade; one that catches the pointer makes its screen modal."""
    return node(name, components=[stretch(), image(col, raycast=raycast)])


def screen_root(name, components=None, children=None, active=False):
    """A screen's root: stretched over the canvas, hidden until the controller shows it."""
    return node(name, active=active, components=[stretch()] + (components or []), children=children)


def toggle_row(name, caption, op, y, path, active=None):
    """A settings row: the caption on the left and an ON/OFF switch on the right. `path` is
    the row's path inside its template, for the switch's check mark."""
    switch = node("Toggle", components=[
        rect((1, 0.5), (1, 0.5), position=(-58, 0), size=(96, 44)),
        image(SLATE, "panel", raycast=True),
        comp("Toggle", onValueChanged=[op], graphic=path + "/Toggle/On", offGraphic=path + "/Toggle/Off", isOn=True,
             pressedColor=color(0.75, 0.75, 0.75, 1)),
    ], children=[
        node("Off", components=[stretch(), text("OFF", 18, MUTED, bold=True)]),
        node("On", components=[stretch(), image(GREEN, "panel")], children=[
            node("Label", components=[stretch(), text("ON", 18, (0.02, 0.12, 0.05, 1), bold=True)])]),
    ])
    return node(name, active=active, components=[rect((0, 1), (1, 1), position=(0, y), size=(-40, 56))], children=[
        # The caption stops short of the switch, so a long one shrinks or wraps beside it.
        node("Caption", components=[rect((0, 0), (1, 1), position=(-45, 0), size=(-138, 0)),
                                    text(caption, 24, WHITE, bold=True, align="middleLeft")]),
        switch,
    ])


def coin_counter(name, placement):
    """The coin balance: a coin and the number, swelling when it changes."""
    return node(name, components=[placement, comp("CoinInfo")], children=[
        # Dark enough that the white number reads over the brightest sky.
        node("Back", components=[stretch(), image((0, 0, 0, 0.62), "panel")]),
        node("Coin", components=[rect((0, 0.5), (0, 0.5), position=(22, 0), size=(30, 30)),
                                 image(WHITE, "coin", preserveAspect=True)]),
        # On its own dark backdrop: no outline needed (and four glyph copies fewer a frame).
        node("Amount", components=[rect((0, 0), (1, 1), position=(22, 0), size=(-52, -6)),
                                   text("0", 24, WHITE, bold=True, align="middleCenter", wrap=False)]),
    ])


def volume_row(name, caption, kind, y, path):
    """A settings row for one volume: the caption, a minus button, the bar with its
    percentage and a plus button. `kind` is 0 master, 1 music, 2 effects."""
    op = "VolumeRow." + ("Master", "Music", "Effects")[kind]
    return node(name, components=[rect((0, 1), (1, 1), position=(0, y), size=(-40, 56)),
                                  comp("VolumeRow", which=kind, bar=path + "/Bar", valueText=path + "/Bar/Value")],
                children=[
        node("Caption", components=[rect((0, 0), (0.4, 1), position=(8, 0), size=(-28, 0)),
                                    text(caption, 19, WHITE, bold=True, align="middleLeft", wrap=False)]),
        button("Down", "\u2212", rect((0.4, 0.5), (0.4, 0.5), position=(22, 0), size=(44, 44)), op + ".Down",
               style="secondary", size=26),
        node("Bar", components=[rect((0.4, 0.5), (1, 0.5), position=(-3, 0), size=(-106, 22)),
                                comp("Slider", minValue=0, maxValue=1, fillRect=path + "/Bar/Fill", value=1)],
             children=[
            node("Back", components=[stretch(), image((0, 0, 0, 0.45), "panel")]),
            node("Fill", components=[stretch(), image(AMBER, "panel")]),
            node("Value", components=[stretch(), text("100%", 14, WHITE, bold=True), outline(1.5)]),
        ]),
        button("Up", "+", rect((1, 0.5), (1, 0.5), position=(-34, 0), size=(44, 44)), op + ".Up",
               style="secondary", size=26),
    ])


def focus_frame(name="FocusFrame", width=4):
    """The keyboard focus frame: four white bars with a dark edge, hidden until a
    screen's FocusNavigator puts it round the focused button."""
    def bar(bar_name, a_min, a_max, size):
        return node(bar_name, components=[rect(a_min, a_max, size=size), image(WHITE),
                                          comp("Outline", effectColor=color(0, 0, 0, 0.6), effectDistance=[1, -1])])
    return node(name, active=False, components=[rect((0, 0), (1, 1))], children=[
        bar("Top", (0, 1), (1, 1), (0, width)), bar("Bottom", (0, 0), (1, 0), (0, width)),
        bar("Left", (0, 0), (0, 1), (width, 0)), bar("Right", (1, 0), (1, 1), (width, 0))])


def focus_navigator(first=None, frame="FocusFrame"):
    """Arrow keys (a pad) move a visible focus between the screen's buttons and
    switches, starting at `first` (a path); Enter, Space or A presses the focused one."""
    fields = {"frame": frame}
    if first:
        fields["firstFocus"] = first
    return comp("FocusNavigator", **fields)
