/*
 * Compiles a vertex and a fragment shader, links them and looks up uniform locations by name.
 * Build works on fresh GL objects and takes over the new program only after linking succeeds, so a
 * failure leaves the previous one usable. Locations belong to one linked program, so the cache is
 * emptied with each successful build.
 */
#include "engine/render/gl/GlProgram.h"

#include <string_view>
#include <vector>

namespace dl {
namespace {
// Every shader gets the prelude of the GL it runs on (desktop core or ES), then the
// variant's defines; a version line the source carries itself is dropped in favour
// of the prelude.
GLuint Compile(GLenum kind, const char* source, std::string_view defines, std::string& log) {
    std::string_view body(source);
    // GLSL wants the version line ahead of all other code, so one left in the body would come too
    // late after the prelude.
    if (body.starts_with("#version")) {
        size_t end = body.find('\n');
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    }
    const char* parts[3] = {gl::kShaderPrelude, defines.empty() ? "" : defines.data(), body.data()};
    // The -1 makes GL read the prelude up to its terminator. The other two are views that need not
    // end in one, so their lengths are passed.
    const GLint lengths[3] = {-1, static_cast<GLint>(defines.size()), static_cast<GLint>(body.size())};
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 3, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte keeps the text a valid empty string when the driver gives no log.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    glDeleteShader(shader);
    return 0;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, const char* vs, const char* fs, std::string& error,
                      std::string_view defines) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, log);
    if (!v) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, log);
    if (!f) {
        // The vertex shader already compiled and no program owns it yet, so it has to be freed
        // here.
        glDeleteShader(v);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. Both exits
    // below therefore have just the program to deal with.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(p, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string(name) + " link: " + text.data();
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    uniforms_.clear();
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(id_, name);
    // A name the program lacks gives -1, which is cached as well, so GL is asked once per name and
    // build.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace dl
