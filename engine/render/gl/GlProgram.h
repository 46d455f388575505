// A linked GLSL program and its uniform locations. Built by the GL renderer when
// it starts (a GL 3.3 core context must be current); a compile or link failure
// is returned with the driver's log, never half used.
#pragma once
#include "engine/render/gl/GlApi.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

namespace dl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `defines` ("#define NAME\n" lines) go before both sources' bodies.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error,
               std::string_view defines = {});
    void Use() const { glUseProgram(id_); }
    GLuint Id() const { return id_; }

    GLint Uniform(const char* name);
    void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void Set(const char* name, Vec2 v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, Vec3 v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, Color c) { glUniform4f(Uniform(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, const Mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, m.m); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace dl
