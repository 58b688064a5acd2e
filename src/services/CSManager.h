// Keeps the client in step with the server's content. Once started, every five minutes
// (counted by a 60-second tick on the engine scheduler) it asks the request API for the
// ad control, the daily login, the message activity and the ad activity, in that order.
// The ad control goes to the ads controller; an activity replaces the current one when
// its version differs (version 0 clears it). A message activity may be shown at once; an
// ad activity once its picture has been downloaded into the temporary directory (through
// ResMan::loadSingleFile with tag 100). Each activity then counts its showings left and
// becomes ready again every showInterval seconds. Showing an activity is left to the
// pop-up hooks, which show nothing in this game. A failed request changes nothing: the
// next batch asks again. Main thread only.
#pragma once

#include "engine/base/Ref.h"
#include "runtime/Event.h"
#include "runtime/EventListener.h"
#include "services/PopupMan.h"
#include "services/S2CProcessors.h"

#include <cstdint>
#include <memory>
#include <string>

class AdsController;
class EventDispatcher;
class MsgMan;

// A touch on an activity's picture; `tag` names the activity (100: the ad activity).
class ImagePopupTouchEvent : public Event {
public:
    static constexpr const char* kType = "kEventTypeImagePopupTouch";
    explicit ImagePopupTouchEvent(int tag) : Event(kType), tag(tag) {}
    const int tag;
};

class CSManager : public engine::Ref,
                  public EventListener,
                  public ActivityAnswers,
                  public PopupPresenter {
public:
    // Tag of the ad activity's picture download (and of a touch on it).
    static constexpr int kAdImageTag = 100;
    static constexpr float kTickSeconds = 60.0f;
    static constexpr float kCheckSeconds = 300.0f;
    // Priority of its listeners on EventMan and the protocol transport.
    static constexpr int kListenerPriority = -40;

    enum DownloadState : int32_t { kNone = 0, kLoading = 1, kLoaded = 2, kFailed = 3 };

    struct MessageActivity {
        uint32_t version = 0;  // 0: none
        int32_t showTimes = 0;
        int32_t showPlace = 0;
        int32_t showInterval = 0;  // seconds
        std::string title;
        std::string text;
        int32_t remaining = 0;  // showings left
        float timer = 0.0f;     // seconds since the last showing
        bool ready = false;
    };

    struct AdActivity {
        uint32_t version = 0;
        int32_t showTimes = 0;
        int32_t showPlace = 0;  // -2 becomes 0 once the picture has loaded
        int32_t showInterval = 0;
        int32_t size = 0;  // expected bytes of the picture
        uint32_t touchType = 0;
        std::string url;
        std::string path;  // the picture's resource path
        int32_t downloadState = kNone;
        int32_t remaining = 0;
        float timer = 0.0f;
        bool ready = false;
    };

    // The process-wide manager on the process-wide message manager, transport and ads
    // controller; made on first use, started only by onStart.
    static CSManager* getInstance();
    // A manager of its own (autoreleased) on the given message manager, transport
    // dispatcher and ads controller (not owned; they outlive it).
    static CSManager* create(MsgMan* messages, EventDispatcher* transport, AdsController* ads);

    ~CSManager() override;

    // Starts the periodic check (the first batch at once) and the listeners, registers
    // the answers' classes and processors bound to this manager and presents the
    // activity pop-ups of the process-wide queue; once.
    void onStart();
    // The 60-second tick.
    virtual void update(float dt);
    // One batch of requests.
    void checkActivityInfo(float dt);

    // The processors' entry points; each ignores null.
    void onMessageActivity(const S2CMessageActivity* msg) override;
    void onAdActivity(const S2CAdActivity* msg) override;
    void onDailyLogin(const S2CDailyLogin* msg) override;
    void onGetAdControll(const S2CAdControll* msg) override;
    // The pop-up queue's release of an activity pop-up.
    void presentPopup(PopupType type) override;

    // "kSingleFileLoadEvent": the ad activity's picture download.
    void onFileDownload(Event* event);
    // "kEventTypeProtocolError": a failed request leaves everything as it is.
    void onNetworkError(Event* event);
    // A touch on an activity's picture: a loaded ad activity of touch type 2 opens its url.
    void onImagePopupTouch(Event* event);

    // Takes one showing of the loaded ad activity (fetching its picture again when it has
    // gone from the temporary directory). A show place other than 0 waits.
    void showAdActivity();
    void getMessageActivityInfo();
    void getAdActivityInfo();

    // Where a build that shows activities would show them; nothing in this game.
    void popupMessage() {}
    void popupAd() {}
    void showMessageActivity() {}

    const MessageActivity& getMessageActivity() const { return message_; }
    const AdActivity& getAdActivity() const { return ad_; }
    bool isStarted() const { return started_; }
    float getCheckTimer() const { return checkTimer_; }
    // The temporary file of the ad activity's picture (empty for an unusable path).
    std::string adImageFile() const;

    bool init(MsgMan* messages, EventDispatcher* transport, AdsController* ads);

protected:
    friend class engine::RefFactory;
    CSManager() = default;

private:
    // Requests the ad activity's picture into the temporary directory.
    void requestAdImage();
    MsgMan* messages() const;
    EventDispatcher* transport() const;
    AdsController* ads() const;

    MessageActivity message_;
    AdActivity ad_;
    bool started_ = false;
    float checkTimer_ = 0.0f;
    MsgMan* messages_ = nullptr;            // not owned; null: the process-wide one
    EventDispatcher* transport_ = nullptr;  // not owned; null: the process-wide transport
    AdsController* ads_ = nullptr;          // not owned; null: the process-wide one
    std::unique_ptr<ActivityAnswerRegistration> answers_;  // from onStart
};
