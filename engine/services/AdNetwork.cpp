/*
 * Checks an application key's length and characters only, not whether the network knows it.
 */
#include "engine/services/AdNetwork.h"

namespace dl {

bool IsWellFormedAppKey(std::string_view key) {
    if (key.size() != 8) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace dl
