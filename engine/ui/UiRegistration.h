// Registers the UI component types and their designer fields with the component
// registry, once at start-up (before templates load). Called by the app.
#pragma once

namespace dl {
void RegisterUiComponents();
}
