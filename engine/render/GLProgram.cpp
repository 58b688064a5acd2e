// Compilation, linking and the built-in uniforms of the engine's shader programs.
#include "engine/render/GLProgram.h"

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Log.h"
#include "engine/render/GLStateCache.h"

namespace engine {

namespace {

// Builds a GL program from two sources on demand and keeps it usable across context losses. Calls
// that need the GL name go through ensureLinked(), which compares the stored generation with the
// state cache's and links again when they differ. Program switches go through GLStateCache, whose
// hook draws the pending batch before a uniform changes. A failed link is remembered for the rest
// of that context, unless reset() or reload() clears it.
const char* kTag = "GLProgram";

GLuint compile(GLenum type, const std::string& source, const std::string& programName) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so that data() is a valid, terminated string even when the driver reports
    // an empty log.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    ENGINE_LOGE(kTag, "%s: %s shader does not compile: %s", programName.c_str(),
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLProgram::GLProgram(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)),
      vertexSource_(std::move(vertexSource)),
      fragmentSource_(std::move(fragmentSource)) {}

GLProgram::~GLProgram() {
    // Only a program of the live context is ours to delete.
    if (program_ && generation_ == GLStateCache::contextGeneration()) {
        // Deleting through the cache also makes it forget this program as the current one; GL may
        // hand out the same name again.
        GLStateCache::deleteProgram(program_);
    }
}

bool GLProgram::ensureLinked() {
    if (program_ && generation_ == GLStateCache::contextGeneration()) return true;
    // A new object has generation 0 and the live counter starts at 1, so the first use comes
    // through here as well. An old name is dropped without a delete, since in the new context it
    // could belong to another program.
    if (generation_ != GLStateCache::contextGeneration()) {
        program_ = 0;
        failed_ = false;
    }
    if (failed_) return false;  // logged once; retrying every frame would flood the log
    return link();
}

bool GLProgram::link() {
    program_ = 0;
    // A freshly linked program has zeroed uniforms, so the remembered matrix no longer describes
    // it.
    mvpKnown_ = false;
    // Stamped before compiling, so that a failure too counts against this context and
    // ensureLinked() does not retry it.
    generation_ = GLStateCache::contextGeneration();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource_, name_);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource_, name_);
    // Checked only after both compiles, so one run logs the errors of both shaders.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        failed_ = true;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect only at link time, so they must come before glLinkProgram.
    glBindAttribLocation(program, kVertexAttribPosition, "a_position");
    glBindAttribLocation(program, kVertexAttribColor, "a_color");
    glBindAttribLocation(program, kVertexAttribTexCoords, "a_texCoord");
    glLinkProgram(program);
    // The shaders are attached, so this only marks them; GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {0};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        ENGINE_LOGE(kTag, "%s does not link: %s", name_.c_str(), log);
        glDeleteProgram(program);
        failed_ = true;
        return false;
    }
    program_ = program;
    failed_ = false;
    mvpLocation_ = glGetUniformLocation(program, "u_MVPMatrix");
    textureLocation_ = glGetUniformLocation(program, "u_texture");
    // The location is -1 when the shader has no active u_texture. glUniform1i writes to the
    // current program, hence the switch first; the value stays with the program, so setting it
    // once per link is enough.
    if (textureLocation_ >= 0) {
        GLStateCache::useProgram(program);
        glUniform1i(textureLocation_, 0);
    }
    return true;
}

bool GLProgram::use() {
    if (!ensureLinked()) return false;
    GLStateCache::useProgram(program_);
    return true;
}

void GLProgram::setMVPMatrix(const Mat4& matrix) {
    if (!ensureLinked() || mvpLocation_ < 0) return;
    // Compared before useProgram(), because that call flushes the pending batch even when the
    // program is already current. Quads sharing a matrix can thus stay in one batch.
    if (mvpKnown_ && lastMvp_ == matrix) return;
    GLStateCache::useProgram(program_);
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, matrix.m);
    lastMvp_ = matrix;
    mvpKnown_ = true;
}

void GLProgram::setUniformsForBuiltins(const AffineTransform& t) {
    // The node transform applies first, then the projection, so the order of the product matters.
    setMVPMatrix(GLStateCache::getProjection() * Mat4::fromAffine(t.a, t.b, t.c, t.d, t.tx, t.ty));
}

void GLProgram::setUniformsForBuiltins() {
    setMVPMatrix(GLStateCache::getProjection());
}

// Returns -1 for an unknown name and for a program that failed to link. A location is good only
// until the next link, so callers must not keep it across a context loss.
GLint GLProgram::getUniformLocation(const char* name) {
    if (!ensureLinked()) return -1;
    return glGetUniformLocation(program_, name);
}

GLuint GLProgram::getProgram() {
    return ensureLinked() ? program_ : 0;
}

void GLProgram::reset() {
    program_ = 0;
    // The live counter never goes back to 0, so the next use is certain to link again.
    generation_ = 0;
    failed_ = false;
    mvpKnown_ = false;
}

bool GLProgram::reload() {
    // Reloading inside a live context (no loss) must not leak the current program.
    if (program_ && generation_ == GLStateCache::contextGeneration()) {
        GLStateCache::deleteProgram(program_);
    }
    reset();
    return link();
}

}  // namespace engine
