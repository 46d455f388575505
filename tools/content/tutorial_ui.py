"""The tutorial overlay's template (ui/TutorialOverlay): for now only its root with the
first hint; the tutorial's own overlay replaces it."""
from ui_kit import WHITE, at, label, outline, screen_root


def write_all(out):
    out.write("ui/TutorialOverlay.json", screen_root("TutorialOverlay", children=[
        label("Hint", "HOLD LEFT OR RIGHT TO DRIFT", at((0.5, 0), (0, 200), (420, 60)), 30, WHITE, bold=True,
              effects=[outline(2)]),
    ]))
