// How a widget's setter writes a field that shows on screen: only a write that
// changes the bits notes the change (see Component::NoteChange), so a value written
// again every frame keeps the canvas's last draw. Header-only.
#pragma once
#include <cstring>

#include "engine/core/Component.h"

namespace dl {

template <class T>
void WriteShown(const Component& owner, T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    owner.NoteChange();
}

}  // namespace dl
