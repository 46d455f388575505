// Textures as outside input: a name from a template is looked up only inside the
// content folder's textures/ (a path out of it was opened before), and a PNG whose
// chunk lengths promise more than the file holds is refused before stb allocates
// for them (a 108-byte file cost 2 GB).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/platform/Platform.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Texture.h"
#include "tests/support/TestFolder.h"

using namespace dl;

TEST(TextureFiles, ATemplateNameStaysInsideTheContentTextures) {
    dl::test::LogCapture log;
    dltest::TestFolder root("dl_texture_names");
    std::filesystem::create_directories(root / "content/textures");
    Texture picture(2, 2, {10, 20, 30, 255});
    std::string error;
    ASSERT_TRUE(picture.SavePng((root / "content/textures/inside.png").string(), error)) << error;
    ASSERT_TRUE(picture.SavePng((root / "outside.png").string(), error)) << error;
    const std::string previous = Platform::ContentFolder();
    Platform::SetContentFolder((root / "content").string());

    auto inside = Texture::LoadContent("inside");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->Name(), "inside");
    EXPECT_EQ(inside->GetPixel(1, 1), (Rgba32{10, 20, 30, 255}));
    const std::string outside = (root / "outside").string();
    for (const std::string& name : {std::string("../../outside"), outside, outside + ".png", std::string("../../../../etc/passwd")}) {
        SCOPED_TRACE(name);
        log.errors.clear();
        EXPECT_EQ(Texture::LoadContent(name), nullptr);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("not a name inside the content folder"), std::string::npos) << log.errors[0];
        // In a template the refused name draws as the placeholder.
        auto shown = render_fields::ReadTexture(nlohmann::json(name), error);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->Name(), "missing:" + name);
    }
    Platform::SetContentFolder(previous);
}

TEST(TextureFiles, AChunkThatRunsPastTheFileIsRefused) {
    Texture picture(3, 1, {200, 100, 50, 255});
    dltest::TestFolder dir("dl_png_chunks");
    std::string error;
    ASSERT_TRUE(picture.SavePng((dir / "good.png").string(), error)) << error;
    std::ifstream in((dir / "good.png").string(), std::ios::binary);
    const std::vector<unsigned char> good((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(good.size(), 33u + 12u);
    // The IHDR chunk ends at byte 33: the next chunk's length is forged there.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"a data chunk of 1.5 GB",
         [&] { auto b = good; b[33] = 0x5A; b[34] = 0xC0; b[35] = 0; b[36] = 0x0C; return b; }(), "runs past the end"},
        {"cut inside a chunk header", {good.begin(), good.begin() + 40}, "cut short in a chunk header"},
        {"no IEND", {good.begin(), good.end() - 12}, "without its IEND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        std::vector<unsigned char> rgba;
        EXPECT_FALSE(image_codec::DecodePng(c.bytes, Texture::kMaxSide, w, h, rgba, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    EXPECT_TRUE(image_codec::DecodePng(good, Texture::kMaxSide, w, h, rgba, error)) << error;
    EXPECT_EQ(w * h, 3);
}
