// Content files that may not be here yet. The desktop and headless runs read every
// file from disk: a file is there or missing for good. The browser page downloads a
// first pack before the game starts and fetches the rest afterwards, file by
// file: such a file is on its way until it is written to the page's file system,
// and a download that failed says why while it waits to be tried again. Loaders
// ask here before they call a missing file missing (TemplateLibrary::Arrival).
// One implementation per platform (ContentArrivalDisk.cpp, ContentArrivalBrowser.cpp);
// tests put their own in its place. The disk one may be asked from any thread (the
// template loader may run on one); the browser page has only its main thread.
#pragma once
#include <string>

namespace dl {

struct ContentStatus {
    bool coming = false;  // not here yet, but on its way
    std::string problem;  // why the last download failed ("HTTP 503", ...); it is tried again
};

class ContentArrival {
public:
    virtual ~ContentArrival() = default;
    // `path` as the loaders open it ("<content folder>/templates/LevelCity_002.json").
    virtual ContentStatus Status(const std::string& path) = 0;
    // Fetch this file before any other still on its way.
    virtual void Hurry(const std::string& path) = 0;
    // Start fetching everything still on its way, in the background (called once
    // the main menu shows, so that the first screens have the connection to themselves).
    virtual void FetchTheRest() = 0;

    // The platform's own, unless a test has put another in its place.
    static ContentArrival& Current();
    // Puts `arrival` in place of the platform's own (null puts the platform's back).
    static void Replace(ContentArrival* arrival);
};

}  // namespace dl
