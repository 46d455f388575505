/*
 * Finds a screen's web-page buttons by the operation names bound to them, and shows or hides each
 * by whether its address in the settings is real.
 */
#include "game/ui/WebLinks.h"

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/services/Settings.h"
#include "engine/ui/Button.h"

void ShowLinksWithRealAddresses(dl::SceneObject* screen) {
    if (!screen) return;
    const dl::Settings& settings = dl::Settings::Current();
    struct Link {
        const char* operation;
        const std::string& url;
    } links[] = {{"UIHandler.LaunchTermsOfService", settings.termsOfServiceUrl},
                 {"UIHandler.LaunchPrivacyPolicy", settings.privacyPolicyUrl}};
    std::vector<dl::Button*> buttons;
    screen->GetComponentsInChildren<dl::Button>(buttons, true);
    // Buttons bound to neither operation stay untouched; one bound to both would follow the
    // privacy address, tested last.
    for (dl::Button* button : buttons)
        for (const Link& link : links)
            for (const std::string& bound : button->onClick)
                if (bound == link.operation) button->Object().SetActive(dl::IsRealWebAddress(link.url));
}
