// A linked GLSL ES program with the engine's fixed attribute layout (0 position,
// 1 colour, 2 texture coordinate) and its built-in uniforms: u_MVPMatrix (projection
// times model-view) and u_texture (sampler on unit 0). The program compiles at first use
// and again after the GL context was lost, so the object (and pointers to it) outlive
// any number of contexts.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

#include "engine/render/Mat4.h"

namespace engine {

struct AffineTransform;

class GLProgram {
public:
    GLProgram(std::string name, std::string vertexSource, std::string fragmentSource);
    ~GLProgram();

    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    const std::string& getName() const { return name_; }

    // Makes the program current (compiling and linking it first when needed).
    // False, with one log line, when the shaders do not compile or link.
    bool use();
    // Sets u_MVPMatrix to the frame's projection times nodeToWorld (vertices in node space).
    void setUniformsForBuiltins(const AffineTransform& nodeToWorld);
    // Sets u_MVPMatrix to the frame's projection (vertices already in world points).
    void setUniformsForBuiltins();
    void setMVPMatrix(const Mat4& matrix);

    GLint getUniformLocation(const char* name);
    GLuint getProgram();  // 0 until linked

    // Forgets the GL name without deleting it (the context that owned it is gone).
    void reset();
    // Compiles and links now; used by the context-loss path.
    bool reload();

private:
    bool ensureLinked();
    bool link();

    std::string name_;
    std::string vertexSource_;
    std::string fragmentSource_;
    GLuint program_ = 0;
    uint64_t generation_ = 0;
    bool failed_ = false;
    GLint mvpLocation_ = -1;
    GLint textureLocation_ = -1;
    Mat4 lastMvp_{};
    bool mvpKnown_ = false;
};

}  // namespace engine
