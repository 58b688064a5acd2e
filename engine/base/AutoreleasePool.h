// The pool that holds autoreleased references until the end of the frame. The Director
// calls clear() after every frame; tests and tools without a director may call it too.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every queued reference once. Objects autoreleased while draining (by
    // destructors, say) are released in the same call.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

}  // namespace engine
