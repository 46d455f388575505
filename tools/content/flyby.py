"""The stage fly-by, "ui/FlyBy": a full-screen sheet of speed streaks that FlyByEffect
slides leftwards and fades in and out between two stages. The stage-complete screen
places it among its own objects, inactive, and switches it on when the fly-by is due.
The sheet is twice the screen wide with its pivot in the middle, and its streaks repeat
every half sheet, so the jump back to the right edge when it passes x = 0 is seamless.
"""
from content_json import color, comp, node


def fly_by():
    return node("FlyBy", active=False, components=[
        comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], anchoredPosition=[0, 0], sizeDelta=[0, 0]),
        comp("FlyByEffect", flyByImage="Streaks"),
    ], children=[
        node("Streaks", components=[
            comp("UiRect", anchorMin=[-0.5, 0], anchorMax=[1.5, 1], anchoredPosition=[0, 0], sizeDelta=[0, 0]),
            comp("Image", texture="flyby_streaks", color=color(1, 1, 1, 0), raycastTarget=False),
        ]),
    ])


def write_all(out):
    out.write("ui/FlyBy.json", fly_by())
