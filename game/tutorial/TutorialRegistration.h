// Registers the tutorial's component types with their designer fields:
// "TutorialScript" and "TutorialHints". Called by RegisterGameComponents.
#pragma once

void RegisterTutorialComponents();
