// The buttons that open a web page from the settings (terms of service, privacy
// policy): shown only while their address is a real one, so that a player is never
// sent to a placeholder page. Called by UIHandler each time it shows a screen that
// has such buttons; the rest of the screen is left as it is.
#pragma once

namespace dl {
class SceneObject;
}

void ShowLinksWithRealAddresses(dl::SceneObject* screen);
