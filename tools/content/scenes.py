"""The loading and game scenes, the tutorial level and the celebration stand.
A scene file's root is only a holder: each child becomes a root of the scene and the paths
in its fields start at that child, so whatever a field names lives below the same child
(the garage's preview cars below GameData, the spinner and slider below the loading screen).
"""
import math

from content_json import color, comp, cylinder, material, node, particles, place, plane, shape
import ui_kit

SOUNDS = {
    "engineIdleSFX": ["engine_idle"],
    "engineLowGasSFX": ["engine_lowgas"],
    "engineSFX": ["engine_full"],
    "skidSFX": "skid",
    "crashSFX": "crash",
    "explodeSFX": "explosion",
    "boxShatterSFX": "box_shatter",
    "CoinSFX": "coin",
    "carhitConeSFX": ["cone_hit_1", "cone_hit_2", "cone_hit_3"],
    "carhitSFX": ["car_hit_1", "car_hit_2"],
    "musicSFX": ["music_menu", "music_win"],
}

# Where the tutorial lies: far from the area the levels use, so that what it leaves in
# the scene after the first run never shows in (or overlaps) a level.
TUTORIAL_ORIGIN = (0, 0, -5000)

CAMERA_OFFSET = (0, 20, -9)


def rect(anchor_min, anchor_max, position=(0, 0), size=(0, 0), pivot=None):
    fields = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
              "anchoredPosition": list(position), "sizeDelta": list(size)}
    if pivot is not None:
        fields["pivot"] = list(pivot)
    return comp("UiRect", **fields)


def stretch():
    return rect((0, 0), (1, 1))


def look_rotation(frm, to):
    """Euler angles (pitch, yaw, 0) that point +z from `frm` toward `to`."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


def loading_scene():
    """The first scene: the same title, spinner and bar as the game's start-up screen,
    so the switch between the two scenes does not show."""
    at, image, text = ui_kit.at, ui_kit.image, ui_kit.text
    spinner = node("Spinner", components=[at((0.5, 0), (0, 250), (64, 64)), image(ui_kit.AMBER, "spinner")])
    bar = node("ProgressBar", components=[
        at((0.5, 0), (0, 160), (340, 18)),
        comp("Slider", minValue=0, maxValue=1, fillRect="Loader/ProgressBar/Fill"),
    ], children=[
        node("Back", components=[stretch(), image((0.18, 0.2, 0.26, 1), "panel")]),
        node("Fill", components=[stretch(), image(ui_kit.AMBER, "panel", type="filled", fillMethod="horizontal",
                                                  fillOrigin=0, fillAmount=0)]),
    ])
    canvas = node("Canvas", components=[
        comp("Canvas", referenceResolution=[480, 800], matchWidthOrHeight=1),
        stretch(),
    ], children=[
        node("Background", components=[stretch(), image((0, 0, 0, 1))]),
        node("LogoBand", components=[at((0.5, 1), (0, -250), (2000, 130)), image((1, 1, 1, 0.06))]),
        node("Title", components=[at((0.5, 1), (0, -250), (440, 96)),
                                  text("DRIFTLINE", 72, ui_kit.WHITE, bold=True)]),
        node("Subtitle", components=[at((0.5, 1), (0, -322), (420, 36)),
                                     text("hold left or right to drift", 22, ui_kit.MUTED)]),
        node("Loader", components=[stretch(), comp("LoadingScreen", rotatingImage="Loader/Spinner")],
             children=[bar, spinner]),
    ])
    camera = node("Camera", tag="MainCamera", position=(0, 1, -10),
                  components=[comp("Camera", backgroundColor=color(0, 0, 0, 1))])
    return node("LoadingScene", children=[camera, canvas])


def game_scene(car_templates, endless_templates):
    # High and behind the start, so that the road ahead of a car leaving its start
    # fills the screen.
    camera = node("Main Camera", tag="MainCamera", position=CAMERA_OFFSET,
                  rotation=look_rotation(CAMERA_OFFSET, (0, 0, 0)),
                  components=[comp("Camera", fieldOfView=60, backgroundColor=color(0.55, 0.7, 0.85, 1)),
                              comp("CameraControl", offset=list(CAMERA_OFFSET)), comp("AudioListener")])
    marks = material("VertexAlpha", (0.05, 0.05, 0.05, 1))
    skid = node("Skidmarks", components=[
        comp("SkidMarks", skidmarksMaterial=marks),
        comp("MeshFilter"),
        comp("MeshRenderer", material=marks, castShadows=False, receiveShadows=False),
    ])
    light = node("Directional Light", position=(0, 30, 0), rotation=(50, -30, 0), components=[
        comp("Light", color=color(1, 0.96, 0.88, 1), intensity=1.0, shadows=True,
             ambientColor=color(0.55, 0.57, 0.62, 1))])
    game = node("GameData", components=[
        comp("GameData", carTemplates=car_templates, endlessLevelTemplates=endless_templates,
             celebrationStandTemplate="CelebrationStand", previewCarsObject="PreviewCars"),
        comp("SoundController", **SOUNDS),
    ], children=[node("PreviewCars")])
    level = node("Level", tag="level")
    return node("GameScene", children=[level, skid, camera, light, game, game_canvas()])


# The screens in drawing order (later on top): the driving screens, the tutorial,
# the result screens, the menus and dialogs, and the start-up screen over everything.
SCREENS = [
    ("ui/ControlInfo", "ControlInfo"), ("ui/GameUI", "GameUI"), ("ui/LevelInfo", "LevelInfo"),
    ("ui/TutorialOverlay", "TutorialUI"), ("ui/StageSuccess", "StageSuccessUI"), ("ui/CrashScreen", "CrashUI"),
    ("ui/LevelSuccess", "SuccessUI"), ("ui/MainMenu", "MainMenu"), ("ui/GarageScreen", "GarageUI"),
    ("ui/SettingsView", "SettingsView"), ("ui/ConsentDialog", "GDPRDialog"), ("ui/StartUpScreen", "StartUpScreen"),
]


def game_canvas():
    """The UI canvas: the screen controller naming every screen root, the steering from
    the open screen and the gamepad, and the screens' keys."""
    roots = {name: name for _, name in SCREENS}
    settings = "SettingsView/Panel/"
    handler = comp(
        "UIHandler", mMainUIPanel=roots["MainMenu"], mLevelInfo=roots["LevelInfo"], mControlInfo=roots["ControlInfo"],
        mCrashUI=roots["CrashUI"], mStageSuccessUI=roots["StageSuccessUI"], mSuccessUI=roots["SuccessUI"],
        mGameUI=roots["GameUI"], mGarageUI=roots["GarageUI"], LoadingScreenFade=roots["StartUpScreen"],
        mSettingsView=roots["SettingsView"], mGDPRDialog=roots["GDPRDialog"], mFadeOutScreen=roots["StartUpScreen"],
        mTutorialUI=roots["TutorialUI"], soundToggle=settings + "SoundRow/Toggle",
        musicToggle=settings + "MusicRow/Toggle", hapticToggle=settings + "VibrationRow/Toggle",
        shadowsAndroidToggle=settings + "ShadowsRow/Toggle", shadowsAndroidSetting=settings + "ShadowsRow")
    # Every screen waits hidden until the controller shows it; the start-up screen is up from the first frame.
    children = [place(t, name=name, active=(name == "StartUpScreen")) for t, name in SCREENS]
    return node("UICanvas", tag="uicanvas", components=[
        comp("Canvas", referenceResolution=[480, 800], matchWidthOrHeight=1, sortOrder=1),
        stretch(),
        handler,
        comp("PointerSteering"),
        comp("ScreenKeys"),
    ], children=children)




def tutorial():
    """A flat ground (a checker of tiles, so the drift is felt) and the car's start.
    The tutorial's own script and its hints come with the tutorial screens."""
    tiles = []
    size = 20
    for i in range(-6, 7):
        for j in range(-6, 7):
            if (i + j) % 2:
                continue
            tiles.append(shape("Tile_%d_%d" % (i, j), plane(size, size), material("Diffuse", (0.4, 0.43, 0.46)),
                               position=(i * size, 0.01, j * size)))
    ground = shape("Ground", plane(size * 13, size * 13), material("Diffuse", (0.33, 0.36, 0.39)),
                   extra=[comp("BoxCollider", size=[size * 13, 1, size * 13], center=[0, -0.5, 0])])
    return node("LevelTutorial", tag="Untagged", position=TUTORIAL_ORIGIN, children=[
        ground,
        node("Tiles", children=tiles),
        node("CarStart", tag="carmain"),
    ])


def celebration_stand():
    confetti = []
    for i, col in enumerate([(1, 0.2, 0.25, 1), (0.2, 0.6, 1, 1), (1, 0.85, 0.15, 1), (0.3, 0.9, 0.4, 1)]):
        confetti.append(node("Confetti%d" % (i + 1), position=(0, 0.2, 0), rotation=(-90, 0, 0), components=[particles(
            looping=True, emissionRate=18, maxParticles=64, startLifetime=2.2, startSpeed=7,
            startSize=0.4, endSize=0.3, gravityModifier=0.5, startColor=col, endColor=col[:3] + (0,),
            shapeRadius=2.8, shapeAngle=25)]))
    sparkles = [node("Sparkles", position=(0, 0.2, 0), rotation=(-90, 0, 0), components=[particles(
        looping=True, emissionRate=45, maxParticles=160, startLifetime=1.5, startSpeed=3.5,
        startSize=0.3, endSize=0.05, startColor=(1, 0.85, 0.3, 1), endColor=(1, 0.6, 0.1, 0),
        shapeRadius=3.0, shapeAngle=10, material=material("ParticleAdditive"))]),
        node("Rays", position=(0, 0.2, 0), rotation=(-90, 0, 0), components=[particles(
            looping=True, emissionRate=6, maxParticles=24, startLifetime=1.8, startSpeed=0.5,
            startSize=5, endSize=7, startColor=(1, 0.9, 0.5, 0.25), endColor=(1, 0.9, 0.5, 0),
            shapeRadius=0.5, shapeAngle=5, material=material("ParticleAdditive"))])]
    return node("CelebrationStand", components=[
        comp("CelebrationStandHandler", LevelCompleteEffect="LevelCompleteEffect",
             CarUpgradedEffect="CarUpgradedEffect"),
    ], children=[
        shape("Platform", cylinder(3.2, 0.3, 40), material("Specular", (0.85, 0.85, 0.9), shininess=0.8),
              position=(0, -0.15, 0)),
        shape("Rim", cylinder(3.35, 0.14, 40), material("Unlit", (1, 0.8, 0.2)), position=(0, -0.22, 0)),
        # Rises out of the ground with the platform.
        shape("Column", cylinder(2.4, 3.0, 32), material("Specular", (0.3, 0.32, 0.36), shininess=0.5),
              position=(0, -1.8, 0)),
        node("LevelCompleteEffect", active=True, children=confetti),
        node("CarUpgradedEffect", active=False, children=sparkles),
    ])


def write_all(out, car_templates, endless_templates):
    out.write("scenes/LoadingScene.json", loading_scene())
    out.write("scenes/GameScene.json", game_scene(car_templates, endless_templates))
    out.write("LevelTutorial.json", tutorial())
    out.write("CelebrationStand.json", celebration_stand())
