"""The loading and game scenes, the tutorial level and the celebration stand.
A scene file's root is only a holder: each child becomes a root of the scene and the paths
in its fields start at that child, so whatever a field names lives below the same child
(the garage's preview cars below GameData, the spinner and slider below the loading screen).
"""
import math

import tutorial_ui
import ui_kit
from ui_kit import rect, stretch
from content_json import box, color, comp, cylinder, material, node, particles, place, plane, shape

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

# Above and a little behind the car, about 68 degrees down to it, near enough that the
# first car is over 40 pixels long at 1280x720; the aim is raised so that the car sits
# two thirds of the way down the picture, leaving four times as much road ahead (up
# the screen, the way the levels run) as behind, at 16:9, 4:3 and 9:16 alike. The
# minimum horizontal field keeps the sides in a portrait window.
CAMERA_OFFSET = (0, 40, -16)
CAMERA_CAR_ON_SCREEN = 2 / 3
CAMERA_FIELD_OF_VIEW = 60
CAMERA_MIN_HORIZONTAL_FIELD_OF_VIEW = 60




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


# The garage: a room of its own, far from every level, with the display stand whose
# base turns the selected car, and the marker the garage camera is put at (a root, so
# that its local position is its world position).
GARAGE_ORIGIN = (-8000, 0, 8000)
GARAGE_EYE = (0, 3.4, -10.5)
GARAGE_LOOK_AT = (0, 1.0, 0)


def garage():
    ox, oy, oz = GARAGE_ORIGIN
    floor = material("Specular", (0.2, 0.22, 0.27), shininess=0.3)
    wall = material("Diffuse", (0.13, 0.15, 0.2))
    strip = material("Unlit", (1, 0.78, 0.25))
    cool = material("Unlit", (0.35, 0.75, 1))
    parts = [
        shape("Floor", plane(90, 90), floor, position=(0, 0, 0)),
        shape("BackWall", box(90, 26, 1), wall, position=(0, 13, 16)),
        shape("LeftWall", box(1, 26, 60), wall, position=(-24, 13, 0), rotation=(0, 20, 0)),
        shape("RightWall", box(1, 26, 60), wall, position=(24, 13, 0), rotation=(0, -20, 0)),
        shape("StripLow", box(90, 0.25, 0.2), strip, position=(0, 1.2, 15.4), shadows=False),
        shape("StripHigh", box(90, 0.25, 0.2), cool, position=(0, 7.5, 15.4), shadows=False),
        shape("Platform", cylinder(3.4, 0.3, 48), material("Specular", (0.82, 0.84, 0.9), shininess=0.8),
              position=(0, 0.15, 0)),
        shape("PlatformRim", cylinder(3.55, 0.12, 48), strip, position=(0, 0.06, 0), shadows=False),
        node("CarStandingBase", position=(0, 0.3, 0)),
    ]
    for i, x in enumerate((-12, -6, 6, 12)):
        parts.append(shape("Pillar%d" % (i + 1), box(0.5, 26, 0.5), cool, position=(x, 13, 15.3), shadows=False))
    room = node("GarageStand", position=GARAGE_ORIGIN, children=parts)
    eye = (ox + GARAGE_EYE[0], oy + GARAGE_EYE[1], oz + GARAGE_EYE[2])
    at = (ox + GARAGE_LOOK_AT[0], oy + GARAGE_LOOK_AT[1], oz + GARAGE_LOOK_AT[2])
    marker = node("GarageCameraPosition", position=eye, rotation=look_rotation(eye, at))
    return [room, marker]


def game_scene(car_templates, endless_templates):
    camera = node("Main Camera", tag="MainCamera", position=CAMERA_OFFSET,
                  rotation=look_rotation(CAMERA_OFFSET, (0, 0, 0)),
                  components=[comp("Camera", fieldOfView=CAMERA_FIELD_OF_VIEW,
                                   minHorizontalFieldOfView=CAMERA_MIN_HORIZONTAL_FIELD_OF_VIEW,
                                   backgroundColor=color(0.55, 0.7, 0.85, 1)),
                              comp("CameraControl", offset=list(CAMERA_OFFSET), carOnScreen=round(CAMERA_CAR_ON_SCREEN, 4)), comp("AudioListener"),
                              # A wreck's burst and the shake that goes with it, on top of the follow.
                              comp("CameraShake"), comp("CrashEffect", crashEffect="effects/CrashBurst")])
    marks = material("VertexAlpha", (0.05, 0.05, 0.05, 1))
    skid = node("Skidmarks", components=[
        comp("SkidMarks", skidmarksMaterial=marks),
        comp("MeshFilter"),
        comp("MeshRenderer", material=marks, castShadows=False, receiveShadows=False),
    ])
    # A high sun from behind the camera's right: walls facing the player are lit, and
    # shadows are short (about half a building's height), so the towers outside a
    # stage's fence do not reach its start. The sky and ground light keep shadowed
    # ground at about two thirds of lit ground.
    light = node("Directional Light", position=(0, 30, 0), rotation=(64, -30, 0), components=[
        comp("Light", color=color(1, 0.96, 0.88, 1), intensity=0.45, shadows=True,
             ambientColor=color(0.84, 0.86, 0.9, 1), groundAmbientColor=color(0.46, 0.44, 0.4, 1))])
    game = node("GameData", components=[
        comp("GameData", carTemplates=car_templates, endlessLevelTemplates=endless_templates,
             celebrationStandTemplate="CelebrationStand", previewCarsObject="PreviewCars"),
        comp("SoundController", **SOUNDS),
    ], children=[node("PreviewCars")])
    # The faint band along the circle the car drifts on, while a side is held.
    guide_look = material("VertexAlpha", (0.8, 0.97, 1.0, 1))
    guide = node("DriftGuide", components=[comp("DriftGuide", guideMaterial=guide_look)])
    level = node("Level", tag="level")
    return node("GameScene", children=[level, skid, guide, camera, light, game, game_canvas()] + garage())


# The screens in drawing order (later on top): the driving screens, the tutorial,
# the result screens, the menus and dialogs, and the start-up screen over everything.
SCREENS = [
    ("ui/ControlInfo", "ControlInfo"), ("ui/GameUI", "GameUI"), ("ui/LevelInfo", "LevelInfo"),
    ("ui/TutorialOverlay", "TutorialUI"), ("ui/StageSuccess", "StageSuccessUI"), ("ui/CrashScreen", "CrashUI"),
    ("ui/LevelSuccess", "SuccessUI"), ("ui/PauseScreen", "PauseUI"), ("ui/MainMenu", "MainMenu"),
    ("ui/GarageScreen", "GarageUI"),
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
        mTutorialUI=roots["TutorialUI"], mPauseUI=roots["PauseUI"], soundToggle=settings + "SoundRow/Toggle",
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

# The tutorial's ground tile: the side of a cell of its endless grid.
TILE_WIDTH = 20


def ground_tile():
    """One square of the tutorial's endless ground, centred on its cell: asphalt with a
    lighter checker and a painted line along two edges, so that a drift reads as motion."""
    half = TILE_WIDTH / 2.0
    light = material("Diffuse", (0.41, 0.44, 0.47))
    paint = material("Unlit", (0.72, 0.74, 0.7))
    return node("GroundTile", children=[
        shape("Asphalt", plane(TILE_WIDTH, TILE_WIDTH), material("Diffuse", (0.32, 0.35, 0.38)), shadows=False),
        shape("CheckerA", plane(half, half), light, position=(-half / 2, 0.004, -half / 2), shadows=False),
        shape("CheckerB", plane(half, half), light, position=(half / 2, 0.004, half / 2), shadows=False),
        shape("LineX", plane(TILE_WIDTH, 0.3), paint, position=(0, 0.008, -half + 0.15), shadows=False),
        shape("LineZ", plane(0.3, TILE_WIDTH), paint, position=(-half + 0.15, 0.008, 0), shadows=False),
    ])


def tutorial():
    """The first-run tutorial: its script (which lays the endless ground of GroundTile
    around the car and takes its hints from the screens' tutorial overlay) and the
    car's start."""
    script = comp("TutorialScript", RepeatableGroundTemplate="tutorial/GroundTile", TileWidth=TILE_WIDTH,
                  NumberOfTileElementsInOneDirection=2, MinTimeRequiredToDrift=tutorial_ui.HOLD_SECONDS,
                  TimeBeforeShowStartDrifting=3)
    return node("LevelTutorial", tag="Untagged", position=TUTORIAL_ORIGIN, components=[script], children=[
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
    out.write("tutorial/GroundTile.json", ground_tile())
    out.write("CelebrationStand.json", celebration_stand())
