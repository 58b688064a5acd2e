// Intrusive reference counting shared by every engine object. An object starts with one
// reference owned by its creator; autorelease() hands that reference to the per-frame
// pool, which the Director drains at the end of every frame. Parents retain children,
// so a factory-made node lives exactly as long as something holds it.
#pragma once

namespace engine {

class Ref {
public:
    virtual ~Ref();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object deletes itself when the last one goes.
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

// Replaces *slot with value, retaining the new one and releasing the old one.
template <class T>
void assignRetained(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

}  // namespace engine
