// Shared by the render tests: a World made current for the test, the render
// components registered, and a capture of the engine log's error lines.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace dl::test {

class LogCapture {
public:
    LogCapture() {
        Log::SetEchoToStderr(false);
        token_ = Log::AddListener([this](std::string_view text, bool isError) {
            if (isError) errors.emplace_back(text);
        });
    }
    ~LogCapture() {
        Log::RemoveListener(token_);
        Log::SetEchoToStderr(true);
    }
    bool Mentions(const std::string& part) const {
        for (const std::string& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;

private:
    int token_ = 0;
};

class RenderTest : public ::testing::Test {
protected:
    RenderTest() { RegisterRenderComponents(); }
    // Builds a template from JSON text; fails the test when it does not parse.
    SceneObject* Build(const std::string& json, Vec3 at = {}) {
        std::string error;
        auto tmpl = TemplateLibrary::Parse("test", json, "test.json", error);
        EXPECT_TRUE(tmpl) << error;
        if (!tmpl) return nullptr;
        return world.Instantiate(*tmpl, at, Quat::Identity());
    }
    World world;
    LogCapture log;
};

}  // namespace dl::test
