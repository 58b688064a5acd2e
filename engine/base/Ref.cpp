// Reference counting and the per-frame autorelease pool.
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ++referenceCount_;
}

void Ref::release() {
    // The count is unsigned, so decrementing zero would wrap to a huge number. Returning here also
    // keeps a release made while the destructor runs from deleting the object twice.
    if (referenceCount_ == 0) {
        ENGINE_LOGE("engine", "release() of an object with no references left");
        return;
    }
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    // The list keeps duplicates: an object added twice is released twice.
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Releasing may destroy objects whose destructors autorelease others. Swapping the list out
    // keeps this iteration valid, and the outer loop drains the newcomers too.
    while (!objects_.empty()) {
        std::vector<Ref*> draining;
        draining.swap(objects_);
        for (Ref* object : draining) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
