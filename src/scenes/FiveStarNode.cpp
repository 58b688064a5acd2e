// The five-star rating display: the stars built from the unlit and lit pictures, and the
// fill of each for a rating.
#include "scenes/FiveStarNode.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace {

const char* const kUnlitPicture = "common/select/wordsearch_select_star1.png";
const char* const kLitPicture = "common/select/wordsearch_select_star2.png";

// Through the sprite-frame cache, so the stars come from a picture atlas when a scene
// has packed them into one (the category band does), else from their own files.
engine::Sprite* pictureOrBlank(const char* file) {
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(file)) return sprite;
    ENGINE_LOGE("FiveStarNode", "missing picture %s", file);
    return engine::Sprite::create();
}

}  // namespace

std::vector<std::string> FiveStarNode::pictureFiles() {
    return {kUnlitPicture, kLitPicture};
}

FiveStarNode* FiveStarNode::create() {
    return engine::createAutoreleased<FiveStarNode>();
}

bool FiveStarNode::init() {
    if (!Node::init()) return false;
    engine::Sprite* unlit = pictureOrBlank(kUnlitPicture);
    engine::Sprite* lit = pictureOrBlank(kLitPicture);
    for (int i = 0; i < kStarCount; ++i) {
        const engine::Vec2 position((i - 2) * kStarSpacing, 0);
        engine::Sprite* star = engine::Sprite::createWithSpriteFrame(unlit->getSpriteFrame());
        engine::Sprite* litStar = engine::Sprite::createWithSpriteFrame(lit->getSpriteFrame());
        if (!star) star = engine::Sprite::create();
        if (!litStar) litStar = engine::Sprite::create();
        engine::ProgressTimer* timer = engine::ProgressTimer::create(litStar);
        timer->setType(engine::ProgressTimer::Type::Bar);
        timer->setMidpoint(engine::Vec2(0, 0.5f));
        timer->setBarChangeRate(engine::Vec2(1, 0));
        timer->setPercentage(0);
        star->setPosition(position);
        timer->setPosition(position);
        // The lit part draws over the unlit star.
        addChild(star);
        addChild(timer);
        starTimers_[i] = timer;
    }
    setContentSize(engine::Size(200, 40));
    return true;
}

void FiveStarNode::setStar(float value) {
    // Written so that a NaN is refused too.
    if (!(value >= 0.0f && value <= static_cast<float>(kStarCount))) return;
    const int whole = static_cast<int>(std::floor(value));
    for (int i = 0; i < whole; ++i) starTimers_[i]->setPercentage(100);
    if (whole < kStarCount) starTimers_[whole]->setPercentage((value - whole) * 100);
}
