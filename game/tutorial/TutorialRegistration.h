// Registers the tutorial's component types with their designer fields:
// "TutorialScript", "TutorialHints" and "TutorialPulse". Called by the program's
// registration list (app/Registration.cpp).
#pragma once

void RegisterTutorialComponents();
