// The pause screen pushed over a running game: it names the category being played and
// offers four tracked rows (resume, restart, settings, lobby) and a close button that
// resumes. The paused play scene stays on the stack beneath it, its grid and clock
// untouched and not running, until a choice pops this scene.
#pragma once

#include "scenes/TrackedMenuScene.h"

namespace engine {
class LabelTTF;
class Scene;
}  // namespace engine

class WordGamePausedScene : public TrackedMenuScene {
public:
    static WordGamePausedScene* create();
    static engine::Scene* scene();

    // The icon column, this far left of the centre.
    static constexpr float kIconOffset = 70.0f;

    void menuResumeCallback(engine::Ref* sender);
    void menuRestartCallback(engine::Ref* sender);
    void menuSettingCallback(engine::Ref* sender);
    void menuLobbyCallback(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);

    void onEnterTransitionDidFinish() override;

    engine::LabelTTF* getSubjectLabel() const { return subjectLabel_; }

protected:
    friend class engine::RefFactory;
    WordGamePausedScene() = default;

    void initUI() override;

private:
    void addRows(float firstRowY);

    engine::LabelTTF* subjectLabel_ = nullptr;  // child of the layer
};
