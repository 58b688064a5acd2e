// The activity manager: the periodic batch of requests, the activity records and their
// timers, the ad picture's download and the touch on it.
#include "services/CSManager.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "net/ProtocolEvents.h"
#include "net/ProtocolMan.h"
#include "resources/ResMan.h"
#include "resources/SingleFileHandler.h"
#include "runtime/EventMan.h"
#include "runtime/Utils.h"
#include "services/ActivityResponses.h"
#include "services/AdsController.h"
#include "services/MsgMan.h"

namespace {

const char* const kTag = "CSManager";
const char* const kTickKey = "CSManager::update";

// A new version of an activity: its showing rules from the answer, every showing left
// and the interval's timer from zero.
template <typename Activity, typename Answer>
void takeShowingRules(Activity& activity, const Answer& msg) {
    activity.version = msg.version;
    activity.showTimes = msg.showTimes;
    activity.showPlace = msg.showPlace;
    activity.showInterval = msg.showInterval;
    activity.remaining = activity.showTimes;
    activity.timer = 0.0f;
}

// Whether downloaded bytes are a picture the game can show: they decode (PNG, JPEG, TIFF
// or WebP) within the image bounds.
bool isPicture(const std::string& bytes) {
    engine::Image image;
    return !bytes.empty() &&
           image.load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// An activity with showings left becomes ready again every showInterval seconds.
template <typename Activity>
void advanceShowingTimer(Activity& activity, float dt) {
    if (activity.version == 0 || activity.remaining <= 0) return;
    activity.timer += dt;
    if (activity.timer >= static_cast<float>(activity.showInterval)) {
        activity.ready = true;
        activity.timer = 0.0f;
    }
}

}  // namespace

CSManager* CSManager::getInstance() {
    static CSManager* const instance = [] {
        CSManager* made = create(nullptr, nullptr, nullptr);
        made->retain();  // kept for the process
        return made;
    }();
    return instance;
}

CSManager* CSManager::create(MsgMan* messages, EventDispatcher* transport, AdsController* ads) {
    return engine::createAutoreleased<CSManager>(messages, transport, ads);
}

bool CSManager::init(MsgMan* messages, EventDispatcher* transport, AdsController* ads) {
    messages_ = messages;
    transport_ = transport;
    ads_ = ads;
    return true;
}

CSManager::~CSManager() {
    if (!started_) return;
    PopupMan::getInstance()->removePresenter(this);
    engine::Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
    EventMan::getInstance()->removeAllForListener(this);
    transport()->removeAllForListener(this);
}

MsgMan* CSManager::messages() const {
    return messages_ ? messages_ : MsgMan::getInstance();
}

EventDispatcher* CSManager::transport() const {
    return transport_ ? transport_ : ProtocolMan::getInstance();
}

AdsController* CSManager::ads() const {
    return ads_ ? ads_ : AdsController::getInstance();
}

void CSManager::onStart() {
    if (started_) return;
    answers_ = registerActivityAnswers(*this);
    PopupMan::getInstance()->setPresenter(kPopupMessageActivity, this);
    PopupMan::getInstance()->setPresenter(kPopupAdActivity, this);
    checkTimer_ = kCheckSeconds;
    update(0.0f);
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float dt) { update(dt); }, this, kTickSeconds, engine::kRepeatForever, 0.0f,
        /*paused=*/false, kTickKey);
    EventMan::getInstance()->addEventListener(
        kSingleFileLoadEvent, this, eventHandler(&CSManager::onFileDownload), kListenerPriority);
    transport()->addEventListener(kEventTypeProtocolError, this,
                                  eventHandler(&CSManager::onNetworkError), kListenerPriority);
    started_ = true;
}

void CSManager::presentPopup(PopupType type) {
    if (type == kPopupMessageActivity) popupMessage();
    if (type == kPopupAdActivity) popupAd();
}

void CSManager::update(float dt) {
    checkTimer_ += dt;
    if (checkTimer_ >= kCheckSeconds) {
        checkActivityInfo(0.0f);
        checkTimer_ = 0.0f;
    }
    if (ad_.downloadState == kLoaded) advanceShowingTimer(ad_, dt);
    advanceShowingTimer(message_, dt);
}

void CSManager::checkActivityInfo(float) {
    MsgMan* msg = messages();
    msg->getOddsSetting();
    msg->getExpSetting();
    msg->getAdControll();
    msg->getDailyLogin();
    msg->getMessageActivityInfo();
    msg->getAdActivityInfo();
}

void CSManager::onMessageActivity(const S2CMessageActivity* msg) {
    if (!msg || msg->version == message_.version) return;
    takeShowingRules(message_, *msg);
    message_.title = msg->title;
    message_.text = msg->text;
    message_.ready = true;
    showMessageActivity();
}

void CSManager::onAdActivity(const S2CAdActivity* msg) {
    if (!msg) return;
    if (msg->version == ad_.version) {
        // The same activity: a picture that failed to download is asked for again (the
        // state reset first, as a download refused at once marks it failed again).
        if (ad_.downloadState == kFailed && !ad_.path.empty()) {
            // The latest answer's size: a server that corrected it is believed.
            ad_.size = msg->size;
            ad_.downloadState = kNone;
            requestAdImage();
        }
        return;
    }
    takeShowingRules(ad_, *msg);
    ad_.size = msg->size;
    ad_.touchType = msg->touchtype;
    ad_.url = msg->url;
    ad_.path = msg->path;
    ad_.downloadState = kNone;
    ad_.ready = false;
    if (!ad_.path.empty()) requestAdImage();
}

void CSManager::requestAdImage() {
    // ResMan refuses (status 3, at once) a picture larger than the free space and a path
    // that could leave the temporary directory. Only bytes that are a picture, of the
    // answer's size when it gives one, are saved (atomically), so a bad download never
    // replaces a good picture.
    ExpectedBytes expected;
    expected.size = ad_.size > 0 ? ad_.size : -1;
    expected.accept = &isPicture;
    ResMan::getInstance()->loadSingleFile(ad_.path, Utils::getTempDirectory(), ad_.size,
                                          kAdImageTag, expected);
}

std::string CSManager::adImageFile() const {
    // The path comes from the server: one that could leave tmp/ names no file of ours.
    if (!Utils::isSafeRelativePath(ad_.path)) return std::string();
    return Utils::getTempDirectory() + ad_.path;
}

void CSManager::onDailyLogin(const S2CDailyLogin*) {}

void CSManager::onGetAdControll(const S2CAdControll* msg) {
    if (msg) ads()->onGetAdsSettings(msg);
}

void CSManager::onFileDownload(Event* event) {
    auto* file = static_cast<SingleFileEvent*>(event);
    if (file->tag != kAdImageTag) return;
    switch (file->status) {
        case SingleFileEvent::kStarted:
            if (ad_.downloadState == kNone) ad_.downloadState = kLoading;
            break;
        case SingleFileEvent::kSaved:
            if (ad_.downloadState != kLoaded) {
                ad_.downloadState = kLoaded;
                ad_.ready = true;
                if (ad_.showPlace == -2) ad_.showPlace = 0;
                showAdActivity();
            }
            break;
        case SingleFileEvent::kFailed:
            ad_.downloadState = kFailed;
            break;
        default:
            break;
    }
}

void CSManager::onNetworkError(Event* event) {
    auto* error = static_cast<ProtocolErrorEvent*>(event);
    ENGINE_LOGD(kTag, "request of type %d failed; the next check asks again", error->protocolType);
}

void CSManager::showAdActivity() {
    if (ad_.version == 0 || !ad_.ready) return;
    const std::string file = adImageFile();
    if (file.empty() || !Utils::isFileExist(file)) {
        // Gone from the temporary directory: fetched again, ready once it is back. The
        // state is reset first so that a download refused at once stays marked failed.
        ad_.downloadState = kNone;
        ad_.ready = false;
        if (!ad_.path.empty()) requestAdImage();
        return;
    }
    if (ad_.showPlace == 0) {
        ad_.remaining -= 1;
        ad_.ready = false;
        ad_.timer = 0.0f;
    }
}

void CSManager::getMessageActivityInfo() {
    messages()->getMessageActivityInfo();
}

void CSManager::getAdActivityInfo() {
    messages()->getAdActivityInfo();
}

void CSManager::onImagePopupTouch(Event* event) {
    auto* touch = static_cast<ImagePopupTouchEvent*>(event);
    if (touch->tag != kAdImageTag) return;
    if (ad_.version == 0 || ad_.downloadState != kLoaded || ad_.touchType != 2) return;
    if (!ad_.url.empty()) Utils::openURL(ad_.url);
}
