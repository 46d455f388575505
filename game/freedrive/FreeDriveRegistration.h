// Registers ControlCarDrift (with its designer fields) and free driving's bound
// operations "FreeDrive.Start" and "FreeDrive.Stop". Called by the program's
// registration list (app/Registration.cpp).
#pragma once

void RegisterFreeDriveComponents();
