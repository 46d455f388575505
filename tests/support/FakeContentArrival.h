// Content on its way, as a test says: files whose path ends in one of `coming` are
// not here yet (with `problem` as the last download's failure); what is hurried is
// kept. Put in place of the platform's for the object's lifetime.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/ContentArrival.h"

namespace dltest {

class FakeContentArrival final : public dl::ContentArrival {
public:
    FakeContentArrival() { dl::ContentArrival::Replace(this); }
    ~FakeContentArrival() override { dl::ContentArrival::Replace(nullptr); }
    dl::ContentStatus Status(const std::string& path) override {
        for (const std::string& c : coming)
            if (path.size() >= c.size() && path.compare(path.size() - c.size(), c.size(), c) == 0) return {true, problem};
        return {};
    }
    void Hurry(const std::string& path) override { hurried.push_back(path); }
    void FetchTheRest() override { ++fetchTheRest; }

    std::vector<std::string> coming;
    std::string problem;
    std::vector<std::string> hurried;
    int fetchTheRest = 0;
};

}  // namespace dltest
