// Remembers the GL state the engine sets most often (current program, bound texture,
// blend function, enabled vertex attributes, the frame's projection) so redundant GL
// calls are skipped. After the GL context is lost every cached value is stale:
// invalidate() forgets them all and bumps the context generation, which tells every GL
// object holder (textures, programs, buffers) that its names are gone.
//
// The renderer batches quads; it registers a flush hook here so that any node changing
// GL state through this cache (a node that draws with its own GL calls) first sees the
// pending batch drawn, keeping the painter's order.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>

#include "engine/render/Mat4.h"

namespace engine {

// Vertex attribute indices shared by every engine shader: position, colour, texcoord.
enum VertexAttrib : GLuint {
    kVertexAttribPosition = 0,
    kVertexAttribColor = 1,
    kVertexAttribTexCoords = 2,
};

// Bit flags for enableVertexAttribs().
enum VertexAttribFlag : uint32_t {
    kVertexAttribFlagNone = 0,
    kVertexAttribFlagPosition = 1u << kVertexAttribPosition,
    kVertexAttribFlagColor = 1u << kVertexAttribColor,
    kVertexAttribFlagTexCoords = 1u << kVertexAttribTexCoords,
    kVertexAttribFlagPosColorTex =
        kVertexAttribFlagPosition | kVertexAttribFlagColor | kVertexAttribFlagTexCoords,
};

class GLStateCache {
public:
    static void useProgram(GLuint program);
    static void bindTexture2D(GLuint texture);  // on texture unit 0
    static void blendFunc(GLenum source, GLenum destination);
    // Enables exactly the attributes whose flags are set and disables the others.
    static void enableVertexAttribs(uint32_t flags);
    // Writes pixels into a texture without drawing the pending batch first and leaves the
    // cached binding as it was. Only for regions nothing drawn so far shows (filling a
    // glyph atlas), where the pending batch cannot tell the difference.
    static void writeUnusedTextureRegion(GLuint texture, GLint x, GLint y, GLsizei width,
                                         GLsizei height, GLenum format, const void* pixels);
    // A texture that is being deleted must not stay "bound" in the cache.
    static void deleteTexture(GLuint texture);
    static void deleteProgram(GLuint program);

    // Projection for the frame (world points to clip space), set by the renderer.
    static void setProjection(const Mat4& projection);
    static const Mat4& getProjection();

    // Forgets every cached value and starts a new context generation.
    static void invalidate();
    // Starts at 1; names created under an older generation are no longer valid.
    static uint64_t contextGeneration();

    // Called before every state change made through this cache (null to remove).
    static void setBeforeStateChangeHook(std::function<void()> hook);
    static void runBeforeStateChangeHook();
};

}  // namespace engine
