// One finger on the screen. The GL view creates it when the finger goes down and keeps
// it up to date until the finger lifts. Locations are in points: "in view" with the
// origin at the top-left (as the host reports), plain locations in GL space with the
// origin at the bottom-left (what nodes use).
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(intptr_t id);

    intptr_t getID() const { return id_; }

    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previousLocation_; }
    Vec2 getStartLocation() const { return startLocation_; }
    Vec2 getLocationInView() const { return locationInView_; }
    Vec2 getPreviousLocationInView() const { return previousLocationInView_; }
    Vec2 getStartLocationInView() const { return startLocationInView_; }
    // Location minus previous location, GL space.
    Vec2 getDelta() const { return location_ - previousLocation_; }

    // Moves the touch: the current locations become the previous ones. The first call
    // also sets the start (and previous) locations.
    void setTouchInfo(const Vec2& locationInView, const Vec2& location);

private:
    friend class RefFactory;
    Touch() = default;
    bool initWithID(intptr_t id) {
        id_ = id;
        return true;
    }

    intptr_t id_ = 0;
    bool started_ = false;
    Vec2 location_, previousLocation_, startLocation_;
    Vec2 locationInView_, previousLocationInView_, startLocationInView_;
};

}  // namespace engine
