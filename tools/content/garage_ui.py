"""The garage screen template (ui/GarageScreen): a top bar (back, title, coins), the stand
view with the selected car's level, lock icon and the monster-car note, the buy and video
buttons with the next car's price, the grid of 24 car buttons (tagged "garagebutton", in
car-index order) with its scroll tabs, and the keyboard focus frame. The screen controller
places the root under its canvas; GarageLayout arranges the parts for the window's shape.
"""
import cars
from content_json import color, comp, node
from ui_kit import rect, stretch

# The screens' palette: amber for what to press, green for rewards, night blue panels
# (see-through here, over the garage room).
PANEL = (0.11, 0.13, 0.19, 0.82)
BUTTON = (0.72, 0.77, 0.86, 1)
ACCENT = (1.0, 0.76, 0.12, 1)
VIDEO = (0.22, 0.78, 0.42, 1)
WHITE = (1, 1, 1, 1)
INK = (0.16, 0.1, 0.0, 1)
REWARD_INK = (0.02, 0.12, 0.05, 1)
MUTED = (0.72, 0.76, 0.85, 1)

# How the buttons' car pictures are posed (the snapshot's default rotation and scale).
PICTURE_SCALE = 0.1




def image(col, texture=None, raycast=None, **extra):
    fields = {"color": color(*col)}
    if texture:
        fields["texture"] = texture
    if raycast is not None:
        fields["raycastTarget"] = raycast
    fields.update(extra)
    return comp("Image", **fields)


def text(value, size, col=WHITE, align="middleCenter", bold=True, **extra):
    return comp("Text", text=value, font="DejaVuSans-Bold" if bold else "DejaVuSans", fontSize=size,
                alignment=align, color=color(*col), raycastTarget=False, **extra)


def label(name, value, size, placement, col=WHITE, align="middleCenter", bold=True, extra=None, children=None):
    components = [placement, text(value, size, col, align, bold, bestFit=True, minSize=10, maxSize=size)]
    if extra:
        components.extend(extra)
    return node(name, components=components, children=children)


def coin_icon(name, placement):
    return node(name, components=[placement, image(WHITE, texture="coin", raycast=False, preserveAspect=True)])


def top_bar():
    back = node("BackButton", components=[
        rect((0, 0.5), (0, 0.5), position=(10, 0), size=(104, 52), pivot=(0, 0.5)),
        image(BUTTON),
        comp("Button", onClick=["UIHandler.LaunchMainMenu"]),
    ], children=[label("Label", "BACK", 24, stretch(), INK)])
    title = label("Title", "GARAGE", 32, rect((0.5, 0.5), (0.5, 0.5), position=(-10, 0), size=(150, 56)))
    coins = node("Coins", components=[rect((1, 0.5), (1, 0.5), position=(-10, 0), size=(130, 52), pivot=(1, 0.5)),
                                      image((0, 0, 0, 0.35), raycast=False)], children=[
        coin_icon("CoinIcon", rect((0, 0.5), (0, 0.5), position=(8, 0), size=(38, 38), pivot=(0, 0.5))),
        label("CoinsText", "0", 28, rect((0, 0), (1, 1), position=(26, 0), size=(-60, 0)), ACCENT, "middleRight",
              extra=[comp("GarageCoinsText")]),
    ])
    return node("TopBar", components=[rect((0, 1), (1, 1), size=(0, 76), pivot=(0.5, 1)), image(PANEL)],
                children=[back, title, coins])


def lock_icon():
    """A padlock drawn from boxes: a shackle of three bars over a body with a keyhole."""
    bars = [
        node("ShackleLeft", components=[rect((0.5, 0.5), (0.5, 0.5), position=(-11, 12), size=(6, 22)),
                                       image(ACCENT, raycast=False)]),
        node("ShackleRight", components=[rect((0.5, 0.5), (0.5, 0.5), position=(11, 12), size=(6, 22)),
                                        image(ACCENT, raycast=False)]),
        node("ShackleTop", components=[rect((0.5, 0.5), (0.5, 0.5), position=(0, 22), size=(28, 6)),
                                      image(ACCENT, raycast=False)]),
        node("Body", components=[rect((0.5, 0.5), (0.5, 0.5), position=(0, -6), size=(38, 28)),
                                image(ACCENT, raycast=False)], children=[
            node("Keyhole", components=[rect((0.5, 0.5), (0.5, 0.5), position=(0, 1), size=(6, 12)),
                                       image(INK, raycast=False)])]),
    ]
    return node("LockIcon", active=False, components=[
        rect((0.5, 0), (0.5, 0), position=(-150, 38), size=(52, 60))], children=bars)


def level_stars():
    """The selected car's upgrade level: five stars on a dark band, the reached ones
    filled (EnableStar reads the selected car's level); shown for owned cars."""
    stars = []
    for k in range(1, 6):
        stars.append(node("Star%d" % k, components=[
            rect((0.5, 0.5), (0.5, 0.5), position=((k - 3) * 40, 0), size=(38, 38)), text("\u2606", 32, MUTED, bold=False),
            comp("EnableStar", thisStarIndex=k, filledStar="StandArea/LevelStars/Star%d/Filled" % k)],
            children=[node("Filled", components=[stretch(), text("\u2605", 32, ACCENT, bold=False),
                                                 comp("Outline", effectColor=color(0, 0, 0, 0.85),
                                                      effectDistance=[1.5, -1.5])])]))
    return node("LevelStars", components=[rect((0.5, 0), (0.5, 0), position=(0, 36), size=(216, 46)),
                                          image((0.02, 0.03, 0.05, 0.75), texture="panel", raycast=False)],
                children=stars)


def new_car_reveal():
    """What the roulette ends on: the car won named for a moment, low over the stand,
    just above the car's stars (clear of the car and of the monster-car note)."""
    return node("NewCar", active=False, components=[
        rect((0.5, 0), (0.5, 0), position=(0, 97), size=(330, 60)),
        image((0.02, 0.03, 0.05, 0.85), texture="panel", raycast=False)], children=[
        label("Text", "NEW CAR!", 34, stretch(6), ACCENT)])


def stand_area():
    # "CAR LOCKED" for a locked car; an owned one shows its stars instead.
    level = node("LevelText", components=[
        rect((0.5, 0), (0.5, 0), position=(0, 36), size=(240, 44)), image((0.02, 0.03, 0.05, 0.75), raycast=False)],
        children=[label("Text", "CAR LOCKED", 30, stretch(), WHITE)])
    note = node("MonsterNote", components=[rect((0, 1), (1, 1), position=(0, -8), size=(-20, 48), pivot=(0.5, 1)),
                                           image((0, 0, 0, 0.75), raycast=False)], children=[
        label("Text", "MONSTER CARS JOIN THE DRAW ONCE YOU OWN 12 CARS", 18, stretch(4), MUTED)])
    return node("StandArea", components=[rect((0, 0), (1, 1)), comp("UpdateCarLocked", carLockImg="StandArea/LockIcon"),
                                         comp("UpdateLevelText", upgradeLevelText="StandArea/LevelText/Text",
                                              lockedView="StandArea/LevelText", levelStars="StandArea/LevelStars")],
                children=[level, level_stars(), lock_icon(), note, new_car_reveal()])


def action_row():
    buy = node("BuyButton", components=[
        rect((0, 0), (0.62, 1), size=(-6, 0), position=(-3, 0)), image(ACCENT),
        # Dimmed, not faded, while it cannot be paid: the price on it must still read.
        comp("Button", onClick=["GarageUI.UnlockRandomCar"], disabledColor=color(0.7, 0.7, 0.7, 1)),
    ], children=[
        label("Label", "BUY RANDOM CAR", 22, rect((0, 0.5), (1, 1), size=(-12, -4)), INK),
        node("Price", components=[rect((0, 0), (1, 0.5), size=(0, 0))], children=[
            coin_icon("CoinIcon", rect((0.5, 0.5), (0.5, 0.5), position=(-34, 2), size=(28, 28))),
            label("PriceText", "250", 24, rect((0.5, 0.5), (0.5, 0.5), position=(20, 2), size=(80, 32)), INK,
                  "middleLeft", extra=[comp("UpdateCarPurchaseCost")]),
        ]),
    ])
    video = node("VideoButton", components=[
        rect((0.62, 0), (1, 1), size=(-6, 0), position=(3, 0)), image(VIDEO),
        comp("Button", onClick=["GarageUI.WatchAdForCoins"], disabledColor=color(0.8, 0.8, 0.8, 1)),
    ], children=[
        label("Label", "WATCH VIDEO", 20, rect((0, 0.5), (1, 1), size=(-12, -4)), REWARD_INK),
        node("Reward", components=[rect((0, 0), (1, 0.5))], children=[
            label("Amount", "+100", 24, rect((0.5, 0.5), (0.5, 0.5), position=(-18, 2), size=(70, 32)), REWARD_INK,
                  "middleRight"),
            coin_icon("CoinIcon", rect((0.5, 0.5), (0.5, 0.5), position=(32, 2), size=(28, 28))),
        ]),
    ])
    return node("ActionRow", components=[
        rect((0, 0), (1, 0)),
        comp("GarageActionButtons", buyButton="ActionRow/BuyButton", videoButton="ActionRow/VideoButton",
             garage="."),
    ], children=[buy, video])


# The monster cars stand taller on their big wheels: a smaller scale keeps them inside
# their buttons like the others.
MONSTER_PICTURE_SCALE = 0.072


def picture_scale(index):
    return MONSTER_PICTURE_SCALE if cars.Geometry(index).monster else PICTURE_SCALE


def picture_offset(index):
    """Lowers the car by half its height so that its middle, not its wheels' contact
    point, is in the middle of the picture."""
    g = cars.Geometry(index)
    height = g.body_top() + (g.cabin[1] if g.cabin else 0.3)
    return (0, round(-0.5 * height * picture_scale(index), 4), 0)


def car_button(index):
    fields = {"carIndex": index, "waittexture": "spinner", "position": list(picture_offset(index))}
    if picture_scale(index) != PICTURE_SCALE:
        fields["scale"] = [picture_scale(index)] * 3
    return node("Car%02d" % (index + 1), tag="garagebutton", components=[
        rect((0.5, 0.5), (0.5, 0.5), size=(100, 100)),
        image(BUTTON),
        comp("Button", onClick=["GarageUI.SelectCarPreview(%d)" % index]),
        comp("CarPreviewBtn", **fields),
    ])


def scroll_tab(name, top):
    anchor = (0.5, 1) if top else (0.5, 0)
    return node(name, active=False, components=[
        rect(anchor, anchor, size=(120, 30), pivot=anchor), image((0.07, 0.08, 0.12, 0.9)),
        comp("Button", onClick=["GarageLayout.Scroll(%d)" % (-1 if top else 1)]),
    ], children=[label("Label", "MORE", 16, stretch(), ACCENT)])


def grid():
    return node("Grid", components=[rect((0, 0), (1, 1)), image((0.07, 0.08, 0.12, 0.55), raycast=True)],
                children=[car_button(i) for i in range(len(cars.MODELS))] +
                [scroll_tab("ScrollUp", True), scroll_tab("ScrollDown", False)])


def focus_frame():
    def bar(name, a_min, a_max, size):
        return node(name, components=[rect(a_min, a_max, size=size), image(WHITE, raycast=False)])
    return node("FocusFrame", active=False, components=[rect((0, 0), (1, 1))], children=[
        bar("Top", (0, 1), (1, 1), (0, 5)), bar("Bottom", (0, 0), (1, 0), (0, 5)),
        bar("Left", (0, 0), (0, 1), (5, 0)), bar("Right", (1, 0), (1, 1), (5, 0))])


def garage_screen():
    return node("GarageScreen", active=False, components=[
        rect((0, 0), (1, 1)),
        comp("GarageUI", monsterCarsLockedText="StandArea/MonsterNote", newCarReveal="StandArea/NewCar"),
        comp("GarageLayout", topBar="TopBar", standArea="StandArea", actionRow="ActionRow", grid="Grid",
             scrollUpButton="Grid/ScrollUp", scrollDownButton="Grid/ScrollDown"),
        comp("GarageNavigation", garage=".", layout=".", backButton="TopBar/BackButton", focusFrame="FocusFrame",
             otherButtons=["TopBar/BackButton", "ActionRow/BuyButton", "ActionRow/VideoButton",
                           "Grid/ScrollUp", "Grid/ScrollDown"]),
    ], children=[top_bar(), stand_area(), action_row(), grid(), focus_frame()])


def write_all(out):
    out.write("ui/GarageScreen.json", garage_screen())
