// An image library opened with dlopen on the first picture that needs it, so a launch
// that shows only PNG and JPEG pictures never loads it (nor what it pulls in). Its entry
// points are looked up once, by whichever thread gets there first; without the library a
// picture of its kind fails to load with a log line.
#pragma once

#include <dlfcn.h>

#include <initializer_list>

#include "engine/platform/Log.h"

namespace engine {
namespace codec_library {

// The first of `names` that opens (the versioned names of desktop systems, then the plain
// name an Android package ships), or null with a log line naming `what`.
inline void* open(std::initializer_list<const char*> names, const char* what) {
    for (const char* name : names) {
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
    }
    ENGINE_LOGE("Image", "%s could not be opened: %s", what, dlerror());
    return nullptr;
}

// Binds `out` to the entry point `name` of `library`; false when it has none.
template <class Function>
bool bind(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

}  // namespace codec_library
}  // namespace engine
