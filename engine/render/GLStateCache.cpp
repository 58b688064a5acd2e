// The cached GL state; one set per process because the engine draws on one GL thread.
#include "engine/render/GLStateCache.h"

namespace engine {

namespace {

// Shadows a few pieces of GL state and skips calls that would change nothing. Each batch-sensitive
// setter first runs the hook, then compares with the shadow, calls GL and records the new value.
// This holds only while other code changes the same state through here or calls invalidate(). The
// generation counter lets holders of GL names detect that their context is gone.
struct CachedState {
    // Each "known" flag is false after invalidate(): the next call always reaches GL.
    bool programKnown = false;
    GLuint program = 0;
    bool textureKnown = false;
    GLuint texture = 0;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    bool blendKnown = false;
    uint32_t attribFlags = 0;
    bool attribsKnown = false;
};

CachedState gState;
Mat4 gProjection = Mat4::identity();
// Starts at 1 so that a holder's initial 0 never matches a live context.
uint64_t gGeneration = 1;
std::function<void()> gHook;
bool gInHook = false;

}  // namespace

void GLStateCache::runBeforeStateChangeHook() {
    // The hook draws the batch and may set state through this cache itself; the flag stops that
    // from calling the hook again without end.
    if (!gHook || gInHook) return;
    gInHook = true;
    gHook();
    gInHook = false;
}

void GLStateCache::useProgram(GLuint program) {
    // Runs before the comparison because the flush may itself switch programs; checking first
    // could skip a call that is needed afterwards.
    runBeforeStateChangeHook();
    if (gState.programKnown && gState.program == program) return;
    glUseProgram(program);
    gState.program = program;
    gState.programKnown = true;
}

void GLStateCache::bindTexture2D(GLuint texture) {
    runBeforeStateChangeHook();
    if (gState.textureKnown && gState.texture == texture) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    gState.texture = texture;
    gState.textureKnown = true;
}

void GLStateCache::blendFunc(GLenum source, GLenum destination) {
    runBeforeStateChangeHook();
    if (gState.blendKnown && gState.blendSource == source &&
        gState.blendDestination == destination) {
        return;
    }
    // One and zero simply overwrite the destination, so blending is turned off instead.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
    gState.blendSource = source;
    gState.blendDestination = destination;
    gState.blendKnown = true;
}

void GLStateCache::enableVertexAttribs(uint32_t flags) {
    runBeforeStateChangeHook();
    for (GLuint index = 0; index < 3; ++index) {
        const uint32_t bit = 1u << index;
        const bool wanted = (flags & bit) != 0;
        const bool enabled = (gState.attribFlags & bit) != 0;
        // Going from flags 3 to 5 leaves index 0 alone, disables 1 and enables 2. After
        // invalidate() all three are set explicitly.
        if (gState.attribsKnown && wanted == enabled) continue;
        if (wanted) {
            glEnableVertexAttribArray(index);
        } else {
            glDisableVertexAttribArray(index);
        }
    }
    gState.attribFlags = flags;
    gState.attribsKnown = true;
}

void GLStateCache::writeUnusedTextureRegion(GLuint texture, GLint x, GLint y, GLsizei width,
                                            GLsizei height, GLenum format, const void* pixels) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows arrive without padding: a 5-pixel alpha row is 5 bytes, which the default alignment of
    // 4 would read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE, pixels);
    // Puts back the binding the cache believes in; when it knows none, the texture just bound
    // becomes the recorded one.
    if (gState.textureKnown) {
        glBindTexture(GL_TEXTURE_2D, gState.texture);
    } else {
        gState.texture = texture;
        gState.textureKnown = true;
    }
}

void GLStateCache::deleteTexture(GLuint texture) {
    if (texture == 0) return;
    // The pending batch may still sample this texture, so it is drawn before the delete.
    runBeforeStateChangeHook();
    // GL itself falls back to binding 0 here. Keeping the old name would make bindTexture2D() skip
    // a new texture that was given the same name.
    if (gState.texture == texture) gState.texture = 0;
    glDeleteTextures(1, &texture);
}

void GLStateCache::deleteProgram(GLuint program) {
    if (program == 0) return;
    runBeforeStateChangeHook();
    // A current program is only marked for deletion and stays in use, so the next useProgram() has
    // to reach GL.
    if (gState.program == program) gState.programKnown = false;
    glDeleteProgram(program);
}

void GLStateCache::setProjection(const Mat4& projection) {
    // Only stored: programs pick it up at their next setUniformsForBuiltins(), and no flush
    // happens here.
    gProjection = projection;
}

const Mat4& GLStateCache::getProjection() {
    return gProjection;
}

void GLStateCache::invalidate() {
    // Makes no GL calls, and leaves the hook and the projection in place.
    gState = CachedState{};
    ++gGeneration;
}

uint64_t GLStateCache::contextGeneration() {
    return gGeneration;
}

void GLStateCache::setBeforeStateChangeHook(std::function<void()> hook) {
    gHook = std::move(hook);
}

}  // namespace engine
