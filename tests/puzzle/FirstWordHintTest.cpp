// The newcomer's hint on the play screen: shown in the selection band until the first
// word is ever found, giving way to a selection's letters meanwhile, and remembered, so
// a later puzzle (or a later run, over the same settings file) shows none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaySceneFixture.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "puzzle/FirstWordHint.h"
#include "puzzle/WordGameScene.h"

namespace playtest {
namespace {

const std::vector<std::string> kLetters = {
    "CATZZZZZZ", "DZZZZZZZZ", "OZZZZZZZZ", "GZZZZZZZZ", "ZZZZZZZZZ",
    "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ", "ZZZZZZZZZ",
};
const std::vector<std::string> kQuestions = {"CAT", "DOG"};

class FirstWordHintTest : public PlaySceneFixture {
protected:
    bool hintShown() const {
        const engine::LabelTTF* hint = scene->getFirstWordHintLabel();
        return hint && hint->isVisible() && hint->getParent() == scene;
    }
};

TEST_F(FirstWordHintTest, ShowsInTheBandUntilTheFirstWordIsFound) {
    ASSERT_NE(startScene(kLetters, kQuestions), nullptr);
    ASSERT_TRUE(hintShown());
    EXPECT_EQ(scene->getFirstWordHintLabel()->getString(), FirstWordHint::kText);
    EXPECT_EQ(scene->getFirstWordHintLabel()->getPosition(),
              scene->getSelectedLabel()->getPosition());
    EXPECT_LE(scene->getFirstWordHintLabel()->getContentSize().width,
              scene->getGridRect().size.width);

    // A selection's letters take the band; a miss gives it back to the hint.
    touchDown(Grid(8, 3));
    touchMove(Grid(8, 5));
    EXPECT_FALSE(hintShown()) << "the hint under the letters being selected";
    touchUp(Grid(8, 5));
    EXPECT_TRUE(hintShown()) << "the hint back after a miss";

    dragLine(Grid(8, 0), Grid(8, 2));
    ASSERT_EQ(scene->getFoundCount(), 1);
    EXPECT_EQ(scene->getFirstWordHintLabel(), nullptr);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(FirstWordHint::kFoundKey, false));

    // The next puzzle knows.
    ASSERT_NE(startScene(kLetters, kQuestions), nullptr);
    EXPECT_EQ(scene->getFirstWordHintLabel(), nullptr);
}

TEST_F(FirstWordHintTest, AFirstWordFoundInAnEarlierRunLeavesNoHint) {
    engine::UserDefault::getInstance()->setBoolForKey(FirstWordHint::kFoundKey, true);
    ASSERT_NE(startScene(kLetters, kQuestions), nullptr);
    EXPECT_EQ(scene->getFirstWordHintLabel(), nullptr);
}

}  // namespace
}  // namespace playtest
