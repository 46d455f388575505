// Registers the garage's component types and their designer fields (once, at start).
#pragma once

void RegisterGarageComponents();
