// The OpenGL 3.3 renderer: a World through its main camera (lit meshes with a
// shadow map, blended geometry back to front, particles, dev-view lines), then the
// frame's screen quads. Opaque meshes batch by shading variant, mesh, texture and
// sidedness into instanced draws carrying the material values. While it lives it
// is the ObjectSnapshot backend. Needs a current GL 3.3 core context; main thread only.
#pragma once
#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DebugLines.h"
#include "engine/render/ObjectSnapshot.h"
#include "engine/render/gl/GlFrustum.h"
#include "engine/render/gl/GlHudLayer.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlMeshPrograms.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlSceneTarget.h"
#include "engine/render/gl/GlShadowMap.h"
#include "engine/render/gl/GlTextureCache.h"

namespace dl {

class World;
class SceneObject;
class Shader;
class Texture;
struct ScreenQuad;
class MeshRenderer;
class Material;

struct RenderStats {
    int drawCalls = 0;      // every glDraw* of the frame, shadow pass included
    int instances = 0;      // mesh instances drawn in the main pass
    int culled = 0;         // renderers outside the view
    int shadowCasters = 0;
    int particles = 0;
    int screenQuads = 0;
    int screenQuadsDrawn = 0;  // of those, the ones that can change a pixel
    bool screenQuadsFromLayer = false;  // laid down from the HUD layer, none drawn
    bool shadowMapKept = false;  // the still casters' map was kept (not drawn again)
    int shadowCastersDrawn = 0;  // casters drawn this frame, into either map
    int meshUploads = 0;
    int meshRangeUploads = 0;  // of those, the ones that sent only rewritten ranges
};

class GlRenderer final : public SnapshotBackend {
public:
    // Null with the reason when a program does not build on this driver.
    // `shadowTaps`: the comparisons a shadow lookup takes (see SetShadowTaps).
    static std::unique_ptr<GlRenderer> Create(std::string& error, int shadowTaps = 4);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The 3D scene into the default framebuffer of `width` x `height` pixels.
    void RenderScene(World& world, int width, int height);
    // ScreenQuads::Frame() in order on top, then clears the list.
    void RenderScreenQuads(int width, int height);
    // Per-frame bookkeeping of the GPU caches; call after the frame is drawn.
    void EndFrame();
    // The default framebuffer's pixels (bottom row first) into `out`, resized.
    bool ReadPixels(int width, int height, Texture& out);

    // Lays down the opaque geometry's depth before shading it, so that each pixel
    // is shaded once however much is drawn over it. Pays where fragments are dear
    // and hidden ones are still shaded unless the depth test already rejects them
    // (Mesa's llvmpipe); the picture is the same either way.
    void SetDepthPrepass(bool on) { depthPrepass_ = on; }
    bool DepthPrepass() const { return depthPrepass_; }

    // Lights one-sided, non-specular materials at their vertices instead of at each
    // pixel (glsl::kVertexLitVertex). Flat faces come out as they were, to within
    // rounding; curved ones have their light blended across each triangle. For where
    // each fragment is shaded on the CPU.
    void SetVertexLighting(bool on) { vertexLighting_ = on; }
    bool VertexLighting() const { return vertexLighting_; }

    // How many 2x2 comparisons a shadow lookup takes (GlMeshPrograms::SetShadowTaps).
    bool SetShadowTaps(int taps, std::string& error) { return meshPrograms_.SetShadowTaps(taps, error); }
    int ShadowTaps() const { return meshPrograms_.ShadowTaps(); }

    // Draws the 3D scene at no more than `pixels` pixels (0: the window's own) and
    // stretches it over the window; the screen quads stay at the window's pixels.
    // Where each pixel is shaded on the CPU the scene's cost follows its pixel
    // count, and the HUD's text is where sharpness shows.
    void SetScenePixelBudget(long long pixels) { sceneBudget_ = pixels < 0 ? 0 : pixels; }
    long long ScenePixelBudget() const { return sceneBudget_; }
    // The size the scene was last drawn at.
    SceneSize LastSceneSize() const { return lastSceneSize_; }
    // Where the window is a whole multiple of that size, each scene pixel is copied
    // to its block of window pixels instead of filtered (GlSceneTarget::SetWholePixelBlocks);
    // and a window whose halves hold most of the budget is drawn at its halves
    // (SceneSizeWithin with halves).
    void SetWholePixelBlocks(bool on) { sceneTarget_.SetWholePixelBlocks(on); }
    bool WholePixelBlocks() const { return sceneTarget_.WholePixelBlocks(); }

    // The shadow map's side in texels (2048 to begin with); it covers the same
    // ground whatever its size, so fewer texels give coarser shadow edges.
    void SetShadowMapSize(int texels) { shadowMapSize_ = std::clamp(texels, 64, 8192); }
    int ShadowMapSize() const { return shadowMapSize_; }
    // Casters that held still since the frame before (mesh, its revision and pose
    // the same) are drawn into a map of their own, kept while the light's fit stays
    // and none of them moves or goes; each frame that map is copied into the shadow
    // map and only the others (a spinning coin, the car) are drawn over it. The
    // picture is the same; only the drawing is saved.
    void SetShadowMapKeeping(bool on) {
        keepShadowMap_ = on;
        stillValid_ = false;
        lastCasterKeys_.clear();
    }
    bool ShadowMapKeeping() const { return keepShadowMap_; }
    // Off: no shadows whatever the settings say (the quality step's last resort).
    void SetShadowsDrawn(bool on) { shadowsDrawn_ = on; }

    // Keeps the screen quads in a layer of their own while they stay as they were
    // (GlHudLayer): a steady HUD is then laid down in one draw instead of drawn
    // quad by quad. Pays where each blended pixel is dear (a software rasteriser);
    // the picture is the same to within rounding.
    void SetHudLayer(bool on) { hudLayerOn_ = on; }
    bool HudLayer() const { return hudLayerOn_; }
    // The boxes the layer was last laid down over (0 before it was first used).
    int HudLayerBoxes() const { return hudLayer_.Boxes(); }

    void SetDevView(bool on) { devView_ = on; }
    bool DevView() const { return devView_; }
    const RenderStats& Stats() const { return stats_; }

    bool RenderSnapshot(const SnapshotRequest& request, Texture& out) override;

    // One mesh instance as the mesh programs read it (attributes 4..13).
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float specular[4];
        float flags[4];
    };

private:
    GlRenderer() = default;
    bool Init(std::string& error, int shadowTaps);

    struct Item {
        unsigned variant = 0;  // GlMeshPrograms bits
        const GlMesh* mesh = nullptr;
        GLuint texture = 0;
        bool doubleSided = false;
        bool additive = false;
        float depth = 0;  // distance along the view, for blended items
        Instance instance;
    };
    struct View {
        std::uint64_t number = 0;  // new for every view drawn, for the programs' uniforms
        Mat4 view, proj, viewProj;
        Vec3 position;
        Quat rotation;
        Vec3 toLight{0, 1, 0};
        Color lightColor{1, 1, 1, 1};
        Color ambient{0.4f, 0.4f, 0.4f, 1};        // from the sky, on faces turned up
        Color groundAmbient{0.3f, 0.3f, 0.3f, 1};  // bounced off the ground, on faces turned down
        bool shadows = false;
        ShadowFit shadow;
        float shadowDistance = 0;
    };

    // Scene gathering.
    void AddRenderer(const MeshRenderer& renderer, const Mat4& model, const View& view, const GlFrustum* frustum,
                     const GlFrustum* shadowFrustum);
    void CollectSubtree(const SceneObject& object, const Mat4& model, const View& view, bool isRoot);
    void LightView(View& view) const;
    void ResetLists();

    // Passes.
    void ResetState();
    void SortAndUpload();
    void DrawShadowPass(const View& view);
    // The shadow pass with the still casters' map kept (SetShadowMapKeeping); false
    // when that map cannot be had (the pass then draws every caster).
    bool DrawShadowPassKeepingStill(const View& view);
    void BeginCasters(GLuint framebuffer, const View& view);
    // The casters whose `still_` flag is `still`, in runs of one mesh.
    void DrawCasters(bool still);
    void EndCasters();
    void DrawDepthPrepass(const View& view);
    void DrawOpaque(const View& view);
    void DrawBlended(const View& view);
    void DrawParticles(World& world, const View& view);
    void DrawDebugLines(const View& view);
    void BuildScreenVertices(std::span<const ScreenQuad> quads);
    void DrawScreenRuns(std::span<const ScreenQuad> quads, int width, int height);
    void CoverOfScreenRuns(int width, int height);
    bool BuildScreenProgram(int kind, std::string& error);
    GlProgram& UseScreenProgram(int kind, Vec2 screenSize);
    void UseMeshProgram(const View& view, unsigned variant);
    // Draws `count` instances starting at `first` of the uploaded instance buffer.
    void DrawInstances(const GlMesh& mesh, std::size_t first, std::size_t count);

    GlMeshPrograms meshPrograms_;
    GlProgram depth_, particle_, line_;
    static constexpr int kScreenKinds = 4;
    GlProgram screen_[kScreenKinds];  // bit 0 textured, bit 1 radial fill
    bool screenBuilt_[kScreenKinds] = {}, screenFailed_[kScreenKinds] = {};
    Vec2 screenSizeFor_[kScreenKinds];
    bool lineBuilt_ = false, lineFailed_ = false;
    GlMeshCache meshes_;
    std::unique_ptr<GlTextureCache> textures_;
    GlShadowMap shadowMap_;
    GlSceneTarget sceneTarget_;
    GLuint sceneFbo_ = 0;  // where the scene's passes draw: the window's (0) or sceneTarget_
    long long sceneBudget_ = 0;
    int shadowMapSize_ = 2048;
    bool shadowsDrawn_ = true;
    SceneSize lastSceneSize_;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceBytes_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0, particleBuffer_ = 0;
    std::size_t particleBytes_ = 0;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    GLuint screenVao_ = 0, screenVbo_ = 0;
    GLuint snapFbo_ = 0, snapColor_ = 0, snapDepth_ = 0;
    int snapW_ = 0, snapH_ = 0;

    std::vector<Item> opaque_, blended_, casters_;
    std::vector<Instance> staging_;
    std::vector<float> scratch_;
    // A caster as the shadow map sees it: its mesh's serial and revision and its
    // pose, compared byte for byte.
    struct CasterKey {
        std::uint64_t mesh = 0, revision = 0;
        float model[16];
    };
    // This frame's, last frame's, those in both and the still map's keys (each
    // sorted); per caster of this frame whether it is in the still map.
    std::vector<CasterKey> casterKeys_, lastCasterKeys_, steadyKeys_, stillKeys_;
    std::vector<unsigned char> still_;
    Mat4 stillViewProj_;
    int stillSize_ = 0;
    bool stillValid_ = false;
    bool mapIsStillOnly_ = false;  // the shadow map holds the still map's depths alone
    bool keepShadowMap_ = false;
    std::vector<HudRun> hudRuns_;
    std::vector<HudBox> hudBoxes_;
    GlHudLayer hudLayer_;
    bool hudLayerOn_ = false;
    std::vector<DebugLine> lines_;
    std::vector<std::pair<float, const class ParticleSystem*>> systems_;
    std::uint64_t views_ = 0;
    bool depthPrepass_ = false;
    bool vertexLighting_ = false;
    bool devView_ = false;
    RenderStats stats_;
};

}  // namespace dl
