// The desktop and headless runs: every content file is read from disk as it is, so
// nothing is ever on its way.
#include "engine/platform/ContentArrival.h"

namespace dl {
namespace {

class DiskArrival final : public ContentArrival {
public:
    ContentStatus Status(const std::string&) override { return {}; }
    void Hurry(const std::string&) override {}
    void FetchTheRest() override {}
};

}  // namespace

ContentArrival& PlatformContentArrival() {
    static DiskArrival disk;
    return disk;
}

}  // namespace dl
