// The default GLSL ES sources and the name-to-program table.
#include "engine/render/ShaderCache.h"

#include "engine/platform/Log.h"

namespace engine {

// Keeps GL programs by name and owns them; callers get plain pointers. The constructor fills in
// the three default programs, and others join through addProgram() or getOrAddProgram().
// reloadDefaultShaders() rebuilds every program in place, so pointers handed out earlier stay
// valid across it.
const char* const kShaderPositionTextureColor = "ShaderPositionTextureColor";
const char* const kShaderPositionColor = "ShaderPositionColor";
const char* const kShaderPositionTextureA8Color = "ShaderPositionTextureA8Color";

namespace {

// Shared by both textured programs. The matrix takes world points to clip space, as the renderer
// has already applied each node's transform.
const char* kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Texture and vertex colour are both premultiplied, so a plain product stays premultiplied and
// suits the default blend function.
const char* kPositionTextureColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// An alpha-only texture samples as zero in red, green and blue, so multiplying by the whole sample
// would give black. Its alpha scales all four channels of the vertex colour instead.
const char* kPositionTextureA8ColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord).a;
}
)";

// It takes no texture coordinate, matching flushBatch(), which leaves that attribute out for
// batches without a texture.
const char* kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* kPositionColorFragment = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

}  // namespace

ShaderCache* ShaderCache::getInstance() {
    // The instance is never deleted, so no program is destroyed by static clean-up at exit.
    static ShaderCache* instance = new ShaderCache();
    return instance;
}

ShaderCache::ShaderCache() {
    loadDefaultShaders();
}

GLProgram* ShaderCache::getProgram(const std::string& name) {
    auto found = programs_.find(name);
    if (found == programs_.end()) {
        ENGINE_LOGW("ShaderCache", "no shader program named \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

void ShaderCache::addProgram(std::unique_ptr<GLProgram> program) {
    if (!program) return;
    std::string name = program->getName();
    // A program already stored under this name is destroyed by the assignment, so no pointer to it
    // may still be in use.
    programs_[name] = std::move(program);
}

GLProgram* ShaderCache::getOrAddProgram(const std::string& name, const char* vertexSource,
                                        const char* fragmentSource) {
    auto found = programs_.find(name);
    // The name alone decides: when it is taken, the given sources are ignored.
    if (found != programs_.end()) return found->second.get();
    auto program = std::make_unique<GLProgram>(name, vertexSource, fragmentSource);
    GLProgram* added = program.get();
    programs_[name] = std::move(program);
    return added;
}

void ShaderCache::loadDefaultShaders() {
    const struct {
        const char* name;
        const char* vertex;
        const char* fragment;
    } defaults[] = {
        {kShaderPositionTextureColor, kPositionTextureColorVertex, kPositionTextureColorFragment},
        {kShaderPositionColor, kPositionColorVertex, kPositionColorFragment},
        {kShaderPositionTextureA8Color, kPositionTextureColorVertex,
         kPositionTextureA8ColorFragment},
    };
    for (const auto& entry : defaults) {
        // A name already present keeps its program, so a repeated call only fills gaps and does
        // not invalidate pointers.
        if (programs_.count(entry.name)) continue;
        addProgram(std::make_unique<GLProgram>(entry.name, entry.vertex, entry.fragment));
    }
}

void ShaderCache::reloadDefaultShaders() {
    // Missing defaults are added first, then the loop reloads all programs, including those added
    // by callers.
    loadDefaultShaders();
    for (auto& entry : programs_) entry.second->reload();
}

}  // namespace engine
