/*
 * Makes a fresh scratch directory under the system's temporary folder for one test and deletes it
 * with the object.
 */
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace dltest {

TestFolder::TestFolder(const std::string& prefix) {
    // Null outside a running test; the name then stops at the process id, as in dl_game_4242.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + std::to_string(::getpid());
    if (test) name += std::string("_") + test->test_suite_name() + "_" + test->name();
    // Parameterised tests carry '/' in their names.
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_, ec);
}

TestFolder::~TestFolder() {
    // A destructor must not throw, hence the error_code overload.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ContentDir() { return DRIFTLINE_TEST_CONTENT_DIR; }

}  // namespace dltest
