// The framework's central game-logic object. startLoadingGame() is the framework's own
// start-up: the network, protocol and event services (CommonInit), the loading scene it
// is given as the first scene, and half a second later startGame(), which brings up the rating
// prompt, the sound table and volumes, the message manager, the resource servers, the
// ads controller, the update of "audio_ogg", analytics and, last, the activity manager's
// polling of the request API. The game's own launch does
// not run it; a host chooses one or the other. The object also keeps two lists of
// deferred events (released one per call), answers the host's questions (a new player,
// a new version) and checks over the player settings. Many operations are hooks without
// effect in this game, kept so that their callers link. Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "runtime/SceneFlow.h"
#include "services/PopupMan.h"

#include <deque>
#include <memory>
#include <queue>
#include <string>
#include <vector>

class Event;
class Game;

class LogicMan : public engine::Ref, public PopupPresenter {
public:
    // Seconds between the loading scene and the second half of the start-up.
    static constexpr float kStartGameDelay = 0.5f;
    // Seconds between two attempts of reloadData after the player data failed to load.
    static constexpr float kReloadInterval = 3.0f;
    static constexpr const char* kStartGameKey = "LogicMan::startGame";
    static constexpr const char* kReloadDataKey = "LogicMan::reloadData";
    // The engine settings of the player's music and sound choices.
    static constexpr const char* kMusicOnKey = "music_on";
    static constexpr const char* kEffectOnKey = "effect_on";
    static constexpr const char* kAudioDir = "audio_ogg";

    // The process-wide object on the process-wide player settings, made on first use.
    static LogicMan* getInstance();
    // An object of its own (autoreleased) on the given settings holder (not owned; null:
    // the process-wide one).
    static LogicMan* create(Game* game);

    ~LogicMan() override;

    // ---- Start-up ---------------------------------------------------------------------
    // `loadingScene` builds the first scene, shown while the services start.
    void startLoadingGame(const SceneFlow::Factory& loadingScene);
    // The second half of the start-up, run once by the scheduler.
    void startGame(float dt);

    // ---- Deferred events (kept until dispatched or cleared) ---------------------------
    void delayEvent(std::unique_ptr<Event> event);
    void delayPriorityEvent(std::unique_ptr<Event> event);
    // Dispatches the oldest delayed event through EventMan and deletes it; one per call.
    void checkDelayedEvent();
    // The same for the front priority event; false when there is none.
    bool checkDelayedPriorityEvent();
    void clearDelayedEvent();
    void clearPriorityEvent();
    size_t delayedEventCount() const { return delayedEvents_.size(); }
    size_t priorityEventCount() const { return priorityEvents_.size(); }

    void applicationEnterForeground();  // releases one delayed event
    void switchedOtherScene();          // drops the priority events

    // ---- The host's questions and the settings checks ----------------------------------
    // No database file yet: the game has never run on this device.
    bool isNewPlayer() const;
    // True once after each change of the client version (which it then stores).
    bool IsShowNewUpdateDlg();
    bool isFirstGetDailyBonus() const;
    bool IsShowChallengeWelcome() const;
    bool IsShowTournamentWelcome() const;
    bool IsFirstConnectFB() const;
    void updateForOldVersion();
    std::string getResServerUrl() const;
    std::string getFacebookResServerUrl() const;
    std::string getBingoAudioPath() const { return "bingo_ogg"; }
    int getFortyStarReward() const { return 0; }
    bool forceUpdateClientCheck() const { return false; }

    // Frees what the engine caches and nothing uses: animations, sprite frames and
    // textures.
    void purgeCachedData();
    // Retries loading the player data every 3 seconds; reloadData stops the retry.
    void handleLoadUserDataFailed();
    void reloadData(float dt);

    // Social sends, forwarded to the message manager only with someone to send to.
    void onFBSendFreeSpinSuccess(const std::vector<std::string>& ids, int count);
    void onFBSendGemSuccess(const std::vector<std::string>& ids, int count);
    void acceptGift(int giftId, int giftType, int giftNum);
    void sendBindFBAccount();

    // ---- Hooks without effect in this game ---------------------------------------------
    void getRateGift() {}
    void scheduleLocalNotifcation() {}
    void showDailyLogin() {}
    // The pop-up queue's release of the daily login (the presenter startGame registers).
    void presentPopup(PopupType type) override {
        if (type == kPopupDailyLogin) showDailyLogin();
    }
    void sendFreeSpinAfterFreeSpin() {}
    void sendGiftFreeSpin() {}
    void sendGiftGem() {}
    void onFBSendFreeSpinFail() {}
    void onFBSendGemFail() {}
    void onSendGift() {}
    void getGift() {}
    void onGetGift() {}
    void onGetSendHistory() {}
    void onAcceptGift() {}
    void errorMessage() {}
    void handleProtocolError() {}
    void handleSpinFailed() {}
    void handleBonusGameFailed() {}
    void handleDoubleWinGameFailed() {}
    void reloadGift() {}
    void updateVersionOnForce() {}
    void onFBLoadAccountInfo() {}
    void onFBLoadFriendList() {}
    void bindFBAccount() {}
    void onFBSessionInvalidated() {}
    void onUpdateAccountInfo() {}
    void switchScene() {}
    void checkVersion() {}
    void popupSuggestionDlg() {}
    void forceUpdateClient() {}
    void speedUpDailyBonus() {}
    void onCheckDailyLogin() {}
    void onAssociateFBId() {}

    bool init(Game* game);

protected:
    friend class engine::RefFactory;
    LogicMan() = default;

private:
    Game* game() const;

    std::queue<std::unique_ptr<Event>> delayedEvents_;
    std::deque<std::unique_ptr<Event>> priorityEvents_;  // front first
    Game* game_ = nullptr;                               // not owned; null: the process-wide one
    bool presentingPopups_ = false;  // registered with the process-wide pop-up queue
};
