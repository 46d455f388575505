/*
 * Runs the operations named for each pointer event in list order; repeated names run again and
 * empty lists do nothing.
 */
#include "engine/ui/Button.h"

#include "engine/ui/UiActions.h"

namespace dl {

void Button::HandlePress() {
    for (const std::string& op : onPress) UiActions::Invoke(op);
}
void Button::HandleRelease() {
    for (const std::string& op : onRelease) UiActions::Invoke(op);
}
void Button::HandleClick() {
    for (const std::string& op : onClick) UiActions::Invoke(op);
}

}  // namespace dl
