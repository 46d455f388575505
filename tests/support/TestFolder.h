// A scratch folder of the running test, named after the process and the test so
// that suites running in parallel never share one. Created empty; removed when
// the owner goes. Used by the world fixture and the whole-game tests alike.
#pragma once
#include <filesystem>
#include <string>

namespace dltest {

class TestFolder {
public:
    // `prefix` tells the suites' folders apart in /tmp ("dl_game", "dl_headless").
    explicit TestFolder(const std::string& prefix);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The repository's content folder (templates, sounds, textures, settings).
std::string ContentDir();

}  // namespace dltest
