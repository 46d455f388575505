// Registers the tutorial's component types with their designer fields:
// "TutorialScript", "TutorialHints" and "TutorialPulse". Called by RegisterGameComponents.
#pragma once

void RegisterTutorialComponents();
