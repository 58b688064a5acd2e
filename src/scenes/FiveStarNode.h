// A rating of up to five stars that shows fractions: five unlit stars, each with a lit
// star over it as a bar timer filling from its left edge. setStar(3.4) lights three stars
// and the left 40 % of the fourth. The node is 200 x 40 points and its stars are centred
// on its own position, 40 points apart.
#pragma once

#include <string>
#include <vector>

#include <array>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
}

class FiveStarNode : public engine::Node {
public:
    static constexpr int kStarCount = 5;
    static constexpr float kStarSpacing = 40.0f;

    static FiveStarNode* create();
    // The pictures the stars are drawn from.
    static std::vector<std::string> pictureFiles();
    bool init() override;

    // Shows value stars (0 to 5, fractions allowed). A value outside 0..5 (the -1 of no
    // record, say) changes nothing; stars above the value keep what they showed.
    void setStar(float value);

    // The lit part of star i, 0 to 4.
    engine::ProgressTimer* getStarTimer(int index) const { return starTimers_[index].get(); }

protected:
    friend class engine::RefFactory;
    FiveStarNode() = default;

private:
    std::array<engine::RefPtr<engine::ProgressTimer>, kStarCount> starTimers_;
};
