// Registers every game component type with its designer fields, so templates
// can build them. Call once before loading game templates (idempotent).
#pragma once

void RegisterGameComponents();
