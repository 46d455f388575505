"""The garage screen's template (ui/GarageScreen): for now only its root with a way back
to the main menu; the garage itself replaces it."""
from ui_kit import at, button, screen_root, scrim


def write_all(out):
    out.write("ui/GarageScreen.json", screen_root("GarageScreen", children=[
        scrim(),
        button("Back", "BACK", at((0.5, 0), (0, 120), (240, 64)), "UIHandler.LaunchMainMenu", keys=["submit", "cancel"]),
    ]))
