// The main of every test program: each test runs in an engine context of its own,
// made before its fixture and ended after it, so that input, the UI system, the
// services, the render settings, the trace and the object table start fresh in
// every test, whatever ran before it in the same program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineContext.h"

namespace {

class FreshEngineContext : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { context_ = std::make_unique<dl::EngineContext>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { context_.reset(); }

    std::unique_ptr<dl::EngineContext> context_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineContext);
    return RUN_ALL_TESTS();
}
