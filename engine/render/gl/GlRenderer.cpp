/*
 * Draws a world's meshes, particles and debug lines with OpenGL. RenderScene picks a camera, fills
 * a View with its matrices and light, and has AddRenderer cull each renderer and file Items into
 * the opaque, blended and caster lists. SortAndUpload then orders the lists and writes their
 * instances into one buffer, where the passes address them by position, so the lists must not
 * change until drawing is done. CollectSubtree files a single object tree through the same
 * AddRenderer, without culling. EndFrame lets the mesh and texture caches tidy up once the frame's
 * draws are issued.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaderSources.h"

namespace dl {
namespace {

const Color kErrorColor{1, 0, 1, 1};

// Matrices are column-major, so elements 0, 4 and 8 start the three axis columns. The longest
// column is the result: a scale of (1, 3, 2) gives 3.
float MaxAxisScale(const Mat4& m) {
    auto len = [&](int c) { return std::sqrt(m.m[c] * m.m[c] + m.m[c + 1] * m.m[c + 1] + m.m[c + 2] * m.m[c + 2]); };
    return std::max({len(0), len(4), len(8)});
}

// Inverse-transpose of the upper 3x3: its columns are the cross products of the
// model's columns over the determinant, which keeps normals right under
// non-uniform and mirrored scales.
void NormalMatrix(const Mat4& m, float out[9]) {
    Vec3 a{m.m[0], m.m[1], m.m[2]}, b{m.m[4], m.m[5], m.m[6]}, c{m.m[8], m.m[9], m.m[10]};
    Vec3 bc = Vec3::Cross(b, c), ca = Vec3::Cross(c, a), ab = Vec3::Cross(a, b);
    float det = Vec3::Dot(a, bc);
    // A model flattened along an axis has a determinant of 0; it gets zero normals here instead of
    // infinities. For a scale of (2, 1, 1) the determinant is 2 and the first column becomes (0.5,
    // 0, 0).
    float inv = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    const Vec3 cols[3] = {bc * inv, ca * inv, ab * inv};
    for (int i = 0; i < 3; ++i) {
        out[i * 3 + 0] = cols[i].x;
        out[i * 3 + 1] = cols[i].y;
        out[i * 3 + 2] = cols[i].z;
    }
}

void Put(float* dst, Color c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error, int shadowTaps) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(error, shadowTaps)) return nullptr;
    // Registered only after Init has succeeded, so a renderer that failed to start is never the
    // snapshot backend.
    ObjectSnapshot::SetBackend(r.get());
    return r;
}

bool GlRenderer::Init(std::string& error, int shadowTaps) {
    // The programs come first, and the chain stops at the first one that fails, leaving its reason
    // in error. Nothing below is created in that case.
    if (!meshPrograms_.Build(error, shadowTaps) || !depth_.Build("depth", glsl::kDepthVertex, glsl::kDepthFragment, error) ||
        !particle_.Build("particle", glsl::kParticleVertex, glsl::kParticleFragment, error) ||
        !BuildScreenProgram(kScreenKinds - 1, error))
        return false;
    textures_ = std::make_unique<GlTextureCache>();
    glGenBuffers(1, &instanceBuffer_);

    // Billboard corners and their per-particle stream.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call stores the currently bound array buffer in the vertex array, so each buffer
    // is bound before its attributes are described. A stride of 0 means tightly packed, here 8
    // bytes a corner.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    // Each line vertex takes 28 bytes: three floats at byte 0, then four at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &screenVao_);
    glGenBuffers(1, &screenVbo_);
    glBindVertexArray(screenVao_);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    // Screen vertices: position, uv, colour, box corner, radial fill (13 floats).
    constexpr GLsizei kScreenStride = 13 * sizeof(float);
    const GLint screenSizes[5] = {2, 2, 4, 2, 3};
    // The offsets run 0, 2, 4, 8, 10 in floats. The step adds the size of the current attribute
    // before moving to the next; swapping the two would add the wrong size.
    for (GLuint a = 0, offset = 0; a < 5; offset += screenSizes[a], ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, screenSizes[a], GL_FLOAT, GL_FALSE, kScreenStride,
                              reinterpret_cast<void*>(static_cast<std::size_t>(offset) * sizeof(float)));
    }
    glBindVertexArray(0);

    // Uniforms are set on the current program, so it has to be in use first. The sampler keeps
    // unit 0 from then on.
    particle_.Use();
    particle_.Set("uTexture", 0);
    glUseProgram(0);
    return true;
}

GlRenderer::~GlRenderer() {
    // Another renderer may have registered since; only our own registration is withdrawn.
    if (ObjectSnapshot::Backend() == this) ObjectSnapshot::SetBackend(nullptr);
    GLuint buffers[] = {instanceBuffer_, quadVbo_, particleBuffer_, lineVbo_, screenVbo_};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {quadVao_, lineVao_, screenVao_};
    glDeleteVertexArrays(3, arrays);
    if (snapFbo_) glDeleteFramebuffers(1, &snapFbo_);
    if (snapColor_) glDeleteRenderbuffers(1, &snapColor_);
    if (snapDepth_) glDeleteRenderbuffers(1, &snapDepth_);
}

// ---- gathering ----------------------------------------------------------------

void GlRenderer::ResetLists() {
    opaque_.clear();
    blended_.clear();
    casters_.clear();
}

void GlRenderer::LightView(View& v) const {
    if (Light* light = Light::Main()) {
        v.toLight = -light->Direction();
        // A negative intensity counts as 0. There is no upper limit: intensity 1.5 turns a red of
        // 0.8 into 1.2.
        float k = std::max(light->intensity, 0.0f);
        v.lightColor = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
        v.ambient = light->ambientColor;
        v.groundAmbient = light->groundAmbientColor;
        // The light, this renderer and the global settings must all agree. For the main scene this
        // is still only a wish: RenderScene clears it again when the shadow map cannot be
        // prepared.
        v.shadows = light->shadows && shadowsDrawn_ && RenderSettings::ShadowsEnabled();
    } else {
        // No light in the scene: a plain one from above, so shapes still read.
        v.toLight = Vec3{0.35f, 0.85f, -0.4f}.Normalized();
        v.lightColor = {0.9f, 0.9f, 0.9f, 1};
        v.ambient = {0.45f, 0.45f, 0.45f, 1};
        v.groundAmbient = {0.3f, 0.3f, 0.3f, 1};
        v.shadows = false;
    }
}

// Files one Item per material. A null frustum means the object counts as visible, and a null
// shadowFrustum means it is not gathered as a caster.
void GlRenderer::AddRenderer(const MeshRenderer& r, const Mat4& model, const View& view, const GlFrustum* frustum,
                             const GlFrustum* shadowFrustum) {
    MeshFilter* filter = r.Object().GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    Bounds b = filter->mesh->GetBounds();
    Vec3 centre = model.MultiplyPoint(b.center);
    float radius = b.extents.Magnitude() * MaxAxisScale(model);
    bool visible = !frustum || frustum->SphereVisible(centre, radius);
    // Tested apart from visibility, because an object outside the camera's view can still throw a
    // shadow into it. Such an object goes only into casters_.
    bool caster = shadowFrustum && r.castShadows && shadowFrustum->SphereVisible(centre, radius);
    if (!visible && !caster) {
        ++stats_.culled;
        return;
    }
    // Fetched after culling, so a mesh that nobody sees costs no upload.
    const GlMesh* gpu = meshes_.Get(filter->mesh);
    if (!gpu) return;

    Vec3 forward = view.rotation * Vec3::Forward();
    auto add = [&](const Material* m) {
        const Shader& shader = m ? m->GetShader() : Shader::Fallback();
        // A missing material and a material whose shader is the fallback both count as errors. The
        // error colour below is therefore also what keeps a null m from being dereferenced.
        const bool error = &shader == &Shader::Fallback();
        Item item;
        item.mesh = gpu;
        std::copy(model.m, model.m + 16, item.instance.model);
        NormalMatrix(model, item.instance.normal);
        Put(item.instance.color, error ? kErrorColor : m->GetMainColor());
        Color spec = m ? m->GetColor("SpecColor") : Color{};
        item.instance.specular[0] = spec.r;
        item.instance.specular[1] = spec.g;
        item.instance.specular[2] = spec.b;
        item.instance.specular[3] = m ? m->GetFloat("_Shininess") : 0;
        item.instance.flags[0] = r.receiveShadows ? 1.0f : 0.0f;
        item.instance.flags[1] = shader.Model() == ShadingModel::Lit ? 1.0f : 0.0f;
        item.instance.flags[2] = shader.Specular() ? 1.0f : 0.0f;
        const float tile = m ? m->GetFloat("_WorldUvScale") : 0;  // world units per texture repeat
        // Zero, negative, infinite and NaN scales all become 0, which switches world-space texture
        // coordinates off in the variant below.
        item.instance.flags[3] = tile > 0 && std::isfinite(tile) ? tile : 0;
        item.texture = textures_->Get(m && !error ? m->GetMainTexture().get() : nullptr);
        // Items that hold the white texture count as untextured and take a program without a
        // texture lookup. Shadow lookups are likewise left out when the view has no shadows or the
        // renderer does not receive them.
        item.variant = GlMeshPrograms::VariantOf(item.instance.flags[1] > 0, shader.Specular(),
                                                 view.shadows && r.receiveShadows, item.texture != textures_->White(),
                                                 item.instance.flags[3] > 0);
        item.doubleSided = shader.DoubleSided();
        // A face seen from behind turns its normal round per fragment: two-sided
        // materials keep the per-pixel light.
        if (vertexLighting_ && !item.doubleSided) item.variant = GlMeshPrograms::LitAtVertices(item.variant);
        item.additive = shader.Blend() == BlendMode::Additive;
        if (visible) {
            if (shader.Transparent()) {
                // Depth is measured along the camera's forward axis from the centre of the bounds,
                // not as straight-line distance. One value stands for the whole mesh, so its own
                // triangles are not sorted among themselves.
                item.depth = Vec3::Dot(centre - view.position, forward);
                blended_.push_back(item);
            } else {
                opaque_.push_back(item);
            }
        }
        if (caster && shader.CastsShadows()) casters_.push_back(item);
    };
    const auto& materials = r.SharedMaterials();
    // A renderer without materials still shows up, in the error colour. With several materials the
    // whole mesh is drawn once for each.
    if (materials.empty()) add(nullptr);
    for (const auto& m : materials) add(m.get());
}

// The root is taken even when it is inactive, while inactive children are skipped along with all
// below them. The root's placement is whatever matrix the caller passes; children are composed
// from it with their local transforms, so their world transforms are not consulted.
void GlRenderer::CollectSubtree(const SceneObject& object, const Mat4& model, const View& view, bool isRoot) {
    if ((!isRoot && !object.ActiveSelf()) || object.DestroyPending()) return;
    for (const auto& c : object.Components())
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->Enabled()) AddRenderer(*r, model, view, nullptr, nullptr);
    for (const SceneObject* child : object.Children()) {
        const Transform& t = child->transform;
        CollectSubtree(*child, model * Mat4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale()), view, false);
    }
}

// ---- drawing ------------------------------------------------------------------

namespace {
template <class Item>
bool BatchLess(const Item& a, const Item& b) {
    // The variant last: coplanar opaque faces of other meshes or textures keep the
    // order they always had, and the pre-pass finds each mesh's instances together.
    // Meshes go by their serial, not their address: where the heap put them differs
    // from run to run, and with it which of two coplanar faces is drawn last.
    return std::tie(a.doubleSided, a.texture, a.mesh->serial, a.variant) <
           std::tie(b.doubleSided, b.texture, b.mesh->serial, b.variant);
}
// Items in one draw share the program, culling, texture, mesh and blend state, so each of these
// has to match. Colour and the other per-instance values may differ.
template <class Item>
bool BatchEqual(const Item& a, const Item& b) {
    return a.variant == b.variant && a.doubleSided == b.doubleSided && a.texture == b.texture && a.mesh == b.mesh &&
           a.additive == b.additive;
}
}  // namespace

void GlRenderer::SortAndUpload() {
    std::sort(opaque_.begin(), opaque_.end(), BatchLess<Item>);
    std::sort(casters_.begin(), casters_.end(),
              [](const Item& a, const Item& b) { return a.mesh->serial < b.mesh->serial; });
    // Blended geometry far to near; equal depths keep their gathering order.
    std::stable_sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    // The buffer holds opaque, then blended, then caster instances, each in its list's sorted
    // order. With 5 opaque and 3 blended items, blended ones start at instance 5 and casters at 8.
    // The draw functions rely on this layout.
    staging_.clear();
    for (const Item& i : opaque_) staging_.push_back(i.instance);
    for (const Item& i : blended_) staging_.push_back(i.instance);
    for (const Item& i : casters_) staging_.push_back(i.instance);
    const std::size_t bytes = staging_.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Fresh storage each frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max(bytes, instanceBytes_)), nullptr, GL_STREAM_DRAW);
    // The storage grows but never shrinks: after a frame of 40 instances, one of 25 still
    // allocates room for 40.
    instanceBytes_ = std::max(bytes, instanceBytes_);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
}

// Draws count instances starting at index first of the instance buffer. The start is put into the
// attribute offsets, since a GL 3.3 instanced draw has no argument for it; that is why the
// pointers are set again on each call.
void GlRenderer::DrawInstances(const GlMesh& mesh, std::size_t first, std::size_t count) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(Instance);
    const std::size_t base = first * sizeof(Instance);
    // The vertex array keeps which attributes are on and their divisors; only the
    // offsets change from draw to draw (each call is dear through WebGL).
    const bool setUp = !mesh.instanceLayout;
    mesh.instanceLayout = true;
    auto attrib = [&](GLuint location, GLint size, std::size_t offset) {
        if (setUp) {
            glEnableVertexAttribArray(location);
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(location, 1);
        }
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
    };
    // A matrix attribute takes one location per column: the model uses 4 to 7 and the normal
    // matrix 8 to 10. Locations 0 to 3 belong to the mesh's own vertices.
    for (GLuint i = 0; i < 4; ++i) attrib(4 + i, 4, offsetof(Instance, model) + i * 4 * sizeof(float));
    for (GLuint i = 0; i < 3; ++i) attrib(8 + i, 3, offsetof(Instance, normal) + i * 3 * sizeof(float));
    attrib(11, 4, offsetof(Instance, color));
    attrib(12, 4, offsetof(Instance, specular));
    attrib(13, 4, offsetof(Instance, flags));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats_.drawCalls;
}

void GlRenderer::UseMeshProgram(const View& v, unsigned variant) {
    // Use may change variant to the fullest one, so Program below returns the program that is
    // really current. When it returns false, this view's uniforms are already in place.
    if (!meshPrograms_.Use(variant, v.number)) return;
    GlProgram& p = meshPrograms_.Program(variant);
    p.Set("uViewProj", v.viewProj);
    p.Set("uLightViewProj", v.shadow.viewProj);
    p.Set("uToLight", v.toLight);
    p.Set("uLightColor", Vec3{v.lightColor.r, v.lightColor.g, v.lightColor.b});
    p.Set("uAmbient", Vec3{v.ambient.r, v.ambient.g, v.ambient.b});
    p.Set("uGroundAmbient", Vec3{v.groundAmbient.r, v.groundAmbient.g, v.groundAmbient.b});
    p.Set("uCameraPos", v.position);
    p.Set("uCameraForward", v.rotation * Vec3::Forward());
    p.Set("uShadowTexel", v.shadow.texel);
    p.Set("uShadowDistance", std::max(v.shadowDistance, 0.001f));
}

// Depth only, with the sidedness of the pass that follows; the order does not
// change the depths, so runs of one mesh go in one draw whatever their shading.
void GlRenderer::DrawDepthPrepass(const View& v) {
    depth_.Use();
    depth_.Set("uViewProj", v.viewProj);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    for (std::size_t i = 0; i < opaque_.size();) {
        std::size_t j = i + 1;
        // The index range i to j - 1 is also the instance range, because opaque instances lie at
        // the start of the buffer. Texture and variant are ignored, so one depth draw can cover
        // several colour batches.
        while (j < opaque_.size() && opaque_[j].mesh == opaque_[i].mesh &&
               opaque_[j].doubleSided == opaque_[i].doubleSided)
            ++j;
        if (opaque_[i].doubleSided) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
        DrawInstances(*opaque_[i].mesh, i, j - i);
        i = j;
    }
    // The colour mask also applies to clears and later passes, so it must not stay off.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::DrawOpaque(const View& v) {
    if (opaque_.empty()) return;
    glDisable(GL_BLEND);
    // After the pre-pass the depths are final: each pixel passes LEQUAL only for
    // the surfaces nearest there, the last of them drawn winning as without it.
    const bool prepass = depthPrepass_;
    if (prepass) DrawDepthPrepass(v);
    // With the pre-pass the depth buffer is already complete and this pass only tests against it.
    glDepthMask(prepass ? GL_FALSE : GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, v.shadows ? shadowMap_.Texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    for (std::size_t i = 0; i < opaque_.size();) {
        std::size_t j = i + 1;
        while (j < opaque_.size() && BatchEqual(opaque_[j], opaque_[i])) ++j;
        UseMeshProgram(v, opaque_[i].variant);
        if (opaque_[i].doubleSided) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
        glBindTexture(GL_TEXTURE_2D, opaque_[i].texture);
        DrawInstances(*opaque_[i].mesh, i, j - i);
        i = j;
    }
    // A depth clear obeys this mask, so writing is switched on again for whatever comes next.
    glDepthMask(GL_TRUE);
    stats_.instances += static_cast<int>(opaque_.size());
}

// Blended surfaces are tested against the opaque depths but write none, so a near one does not
// hide another drawn after it.
void GlRenderer::DrawBlended(const View& v) {
    if (blended_.empty()) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, v.shadows ? shadowMap_.Texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    // Blended instances follow the opaque ones in the buffer, so their indices are shifted by that
    // many.
    const std::size_t base = opaque_.size();
    for (std::size_t i = 0; i < blended_.size();) {
        // Only neighbours in depth order are merged. Items of meshes A, B, A from far to near take
        // three draws, as joining the two As would break the order.
        std::size_t j = i + 1;
        while (j < blended_.size() && BatchEqual(blended_[j], blended_[i])) ++j;
        UseMeshProgram(v, blended_[i].variant);
        if (blended_[i].doubleSided) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
        // Additive items add their colour, scaled by alpha, to what is there; the others also dim
        // it by one minus alpha.
        glBlendFunc(GL_SRC_ALPHA, blended_[i].additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, blended_[i].texture);
        DrawInstances(*blended_[i].mesh, base + i, j - i);
        i = j;
    }
    stats_.instances += static_cast<int>(blended_.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sets the state that the passes take for granted, such as LEQUAL depth tests. The write masks and
// the scissor matter to glClear as well, which would otherwise skip channels or clear only part of
// the target.
void GlRenderer::ResetState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Meshes wind clockwise seen from the front (left-handed frame).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlRenderer::RenderScene(World& world, int windowWidth, int windowHeight) {
    stats_ = {};
    ResetState();
    // Within a pixel budget the passes draw into the scene target, stretched onto
    // the window at the end; the projection keeps the window's shape.
    const SceneSize size = SceneSizeWithin(windowWidth, windowHeight, sceneBudget_, sceneTarget_.WholePixelBlocks());
    // The scene target is used only when the size really differs and Prepare succeeds; otherwise
    // the passes draw straight into the window at full size.
    const bool scaled = (size.width != windowWidth || size.height != windowHeight) &&
                        sceneTarget_.Prepare(size.width, size.height);
    sceneFbo_ = scaled ? sceneTarget_.Framebuffer() : 0;
    const int width = scaled ? size.width : windowWidth, height = scaled ? size.height : windowHeight;
    lastSceneSize_ = {width, height};
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width, height);
    Camera* camera = Camera::Main();
    // The main camera may belong to another world. In that case the first active camera of this
    // world is used.
    if (camera && &camera->GetWorld() != &world) camera = nullptr;
    if (!camera)
        for (Camera* c : Camera::All())
            if (&c->GetWorld() == &world && c->IsActiveAndEnabled()) { camera = c; break; }
    if (!camera || width <= 0 || height <= 0) {
        // With nothing to draw, the window itself is cleared to black, since the early return
        // skips the stretch at the end.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sceneFbo_ = 0;
        return;
    }

    View v;
    // A new number for each view makes every program take its uniforms afresh once, even if the
    // camera has not moved.
    v.number = ++views_;
    const Transform& ct = camera->GetTransform();
    v.position = ct.Position();
    v.rotation = ct.Rotation();
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    v.view = camera->ViewMatrix();
    v.proj = camera->ProjectionMatrix(aspect);
    v.viewProj = v.proj * v.view;
    LightView(v);
    if (v.shadows) {
        // Shadows past the far plane would never be seen: with a shadow distance of 150 and a far
        // plane at 100, the map is fitted to 100.
        v.shadowDistance = std::min(RenderSettings::ShadowDistance(), camera->farClipPlane);
        v.shadow = FitShadow(v.position, v.rotation, camera->VerticalFieldOfView(aspect), aspect, camera->nearClipPlane,
                             v.shadowDistance, -v.toLight, shadowMapSize_);
        // This has to be settled before gathering, because AddRenderer uses it to choose the
        // shader variants and whether to look for casters.
        v.shadows = shadowMap_.Prepare(shadowMapSize_);
    }

    ResetLists();
    const GlFrustum frustum = GlFrustum::FromViewProj(v.viewProj);
    const GlFrustum shadowFrustum = GlFrustum::FromViewProj(v.shadow.viewProj);
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (&r->GetWorld() != &world || !r->IsActiveAndEnabled() || r->Object().DestroyPending()) continue;
        AddRenderer(*r, r->GetTransform().LocalToWorld(), v, &frustum, v.shadows ? &shadowFrustum : nullptr);
    }
    // Every mesh pass reads the instance buffer, so it is filled after the last renderer is
    // gathered and before the first draw.
    SortAndUpload();

    if (v.shadows) {
        DrawShadowPass(v);
        // The shadow pass draws into its own map, so the scene's framebuffer, viewport and culling
        // are set again before the clear.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, width, height);
        glEnable(GL_CULL_FACE);
    }
    const Color bg = camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Opaque surfaces go first so that blended ones are tested against their depths and mix with
    // the colours behind them.
    DrawOpaque(v);
    DrawBlended(v);
    DrawParticles(world, v);
    if (devView_) DrawDebugLines(v);
    // The cache resets these counters in its EndFrame, so they are copied into the statistics
    // before that.
    stats_.meshUploads = meshes_.UploadsThisFrame();
    stats_.meshRangeUploads = meshes_.RangeUploadsThisFrame();
    glBindVertexArray(0);
    if (scaled) {
        // The scissor box would also clip a copy into the window.
        glDisable(GL_SCISSOR_TEST);
        sceneTarget_.StretchToWindow(windowWidth, windowHeight);
        glViewport(0, 0, windowWidth, windowHeight);
        sceneFbo_ = 0;
    }
}

// Call this after the frame's draws. Gathered Items point at mesh entries that may be erased here,
// so the lists must be gathered anew before anything is drawn again.
void GlRenderer::EndFrame() {
    meshes_.EndFrame();
    textures_->EndFrame();
}

}  // namespace dl
