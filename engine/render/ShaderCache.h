// The engine's shader programs by name. The default set:
//   "ShaderPositionTextureColor"   - texture times vertex colour (sprites, textured strips)
//   "ShaderPositionColor"          - vertex colour only (colour layers, draw nodes)
//   "ShaderPositionTextureA8Color" - vertex colour times the alpha of an alpha-only
//                                    texture (rendered text)
// Vertex colours are premultiplied by their alpha and blended with (GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA), the same as the premultiplied textures.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/GLProgram.h"

namespace engine {

extern const char* const kShaderPositionTextureColor;
extern const char* const kShaderPositionColor;
extern const char* const kShaderPositionTextureA8Color;

class ShaderCache {
public:
    static ShaderCache* getInstance();

    // Null when no program of that name is registered. The cache owns the programs;
    // pointers stay valid for the process (programs relink themselves after a lost context).
    GLProgram* getProgram(const std::string& name);
    // Registers (or replaces) a program under its name.
    void addProgram(std::unique_ptr<GLProgram> program);
    // The program of that name, registered from these sources the first time it is asked
    // for: how a node with a shader of its own finds it without a warning on first use.
    GLProgram* getOrAddProgram(const std::string& name, const char* vertexSource,
                               const char* fragmentSource);

    // Registers the default set; programs link lazily at first use.
    void loadDefaultShaders();
    // Relinks every program now, in the current context (after the old one was lost).
    void reloadDefaultShaders();

private:
    ShaderCache();
    std::map<std::string, std::unique_ptr<GLProgram>> programs_;
};

}  // namespace engine
