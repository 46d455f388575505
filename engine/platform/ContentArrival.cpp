/*
 * Hands out the replacement set through Replace, else the platform's own object; a replacement is
 * not owned, so it must outlive its use.
 */
#include "engine/platform/ContentArrival.h"

namespace dl {

ContentArrival& PlatformContentArrival();  // ContentArrivalDisk.cpp or ContentArrivalBrowser.cpp

namespace {
ContentArrival* replaced = nullptr;
}

ContentArrival& ContentArrival::Current() { return replaced ? *replaced : PlatformContentArrival(); }

void ContentArrival::Replace(ContentArrival* arrival) { replaced = arrival; }

}  // namespace dl
