// The browser page: files of the content that are not in the first pack are fetched
// by the page (ContentArrivalBrowser.js, Module.dlContent) into its file system;
// here the game asks how they are doing.
#include <emscripten.h>

#include "engine/platform/ContentArrival.h"

// clang-format off
EM_JS(int, dl_content_status, (const char* path, char* problem, int size), {
    return Module.dlContent ? Module.dlContent.status(UTF8ToString(path), problem, size) : 0;
});
EM_JS(void, dl_content_hurry, (const char* path), {
    if (Module.dlContent) Module.dlContent.hurry(UTF8ToString(path));
});
EM_JS(void, dl_content_fetch_the_rest, (), {
    if (Module.dlContent) Module.dlContent.fetchTheRest();
});
// clang-format on

namespace dl {
namespace {

class BrowserArrival final : public ContentArrival {
public:
    ContentStatus Status(const std::string& path) override {
        char problem[256] = {};
        const int state = dl_content_status(path.c_str(), problem, sizeof problem);
        if (state == 0) return {};
        return {true, state == 2 ? std::string(problem) : std::string()};
    }
    void Hurry(const std::string& path) override { dl_content_hurry(path.c_str()); }
    void FetchTheRest() override { dl_content_fetch_the_rest(); }
};

}  // namespace

ContentArrival& PlatformContentArrival() {
    static BrowserArrival browser;
    return browser;
}

}  // namespace dl
