// Registers ControlCarDrift (with its designer fields) and free driving's bound
// operations "FreeDrive.Start" and "FreeDrive.Stop". Called by RegisterGameComponents.
#pragma once

void RegisterFreeDriveComponents();
