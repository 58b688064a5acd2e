// The request side of the client services: the base fields, the activity fields, the
// script URL, and the post through the protocol transport.
#include "services/MsgMan.h"

#include "net/ProtocolEvents.h"
#include "net/ProtocolMan.h"
#include "runtime/Utils.h"
#include "services/ActivityRequests.h"

// Sends the client's requests to the script server. Each get method builds a request of its own
// type, and postActivity fills in the shared fields, picks the URL from that type and hands it to
// the transport. init has to run before the first request, since the server address and the
// platform come from what it stores.
MsgMan* MsgMan::getInstance() {
    static MsgMan* const instance = new MsgMan(ProtocolMan::getInstance());  // kept
    return instance;
}

MsgMan::MsgMan(ProtocolMan* transport) : transport_(transport) {
    transport_->addEventListener(kEventTypeProtocolError, this,
                                 eventHandler(&MsgMan::onProtocolError), 0);
}

MsgMan::~MsgMan() {
    transport_->removeAllForListener(this);
}

bool MsgMan::init(const std::string& platform, const std::string& phpServer,
                  const std::string& tournamentServer, const std::string& blackjackServer) {
    udid_ = Utils::getUDID();
    phpServer_ = phpServer;
    socialServer_ = Utils::getSocialServer();
    tournamentServer_ = tournamentServer;
    blackjackServer_ = blackjackServer;
    holdemServer_ = Utils::getHoldemHttpServer();
    bingoServer_ = Utils::getBingoHttpServer();
    platform_ = platform;
    return true;
}

// Works through the base reference, so for a C2SActivity it sets the base's version and platform,
// not the activity's own that hide them.
void MsgMan::fillBaseInfo(C2SProto& proto) const {
    proto.version = Utils::getClientVersion();
    proto.platform = platform_;
    proto.account.identity = udid_;
    proto.account.platform = platform_;
}

std::string MsgMan::activityUrl(int type) const {
    // A type outside the name table gives an empty script, and the URL then ends with the app
    // name. No separator is put before the script: "srv", "app" and "x" give "srv/appx".
    const char* script = type >= 0 && type < kProtocolNameCount ? PROTOCOL_NAMES[type] : "";
    return phpServer_ + "/" + Utils::getAppName() + script;
}

void MsgMan::postActivity(C2SActivity& request) {
    request.version = Utils::getClientVersion();
    request.appname = Utils::getAppName();
    request.platform = platform_;
    // The request is a local of the calling get method, so this pointer is good only until that
    // method returns.
    transport_->post(activityUrl(request.type), &request);
}

void MsgMan::getMessageActivityInfo() {
    C2SMessageActivity request;
    postActivity(request);
}

void MsgMan::getAdActivityInfo() {
    C2SAdsActivity request;
    postActivity(request);
}

void MsgMan::getChallengeActivityInfo() {
    C2SChallengeActivity request;
    postActivity(request);
}

void MsgMan::getCoreUpdate() {
    C2SCoreUpdateProtocol request;
    postActivity(request);
}

void MsgMan::getDailyLogin() {
    C2SDailyLoginProtocol request;
    postActivity(request);
}

void MsgMan::getAdControll() {
    C2SAdControllProtocol request;
    postActivity(request);
}

void MsgMan::onProtocolError(Event*) {}
