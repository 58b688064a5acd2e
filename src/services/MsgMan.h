// Builds and posts the client's requests. init() takes the platform and the server base
// URLs; each activity request goes to phpServer + "/" + the application identifier +
// its script path (PROTOCOL_NAMES), carrying the client version, the application
// identifier and the platform, through the protocol transport's queue. Answers reach
// the processors of their types (S2CProcessors.h), failures the transport's error
// event, which this object hears and leaves alone: the next periodic check asks again.
// The operations of the catalogue that belong to other games are kept without effect.
// Main thread only.
#pragma once

#include "runtime/EventListener.h"

#include <string>
#include <vector>

class C2SActivity;
class C2SProto;
class ProtocolMan;

class MsgMan : public EventListener {
public:
    // The process-wide manager on the process-wide transport, made on first use.
    static MsgMan* getInstance();

    // A manager on the given transport (not owned; it outlives the manager).
    explicit MsgMan(ProtocolMan* transport);
    ~MsgMan() override;
    MsgMan(const MsgMan&) = delete;
    MsgMan& operator=(const MsgMan&) = delete;

    // Keeps the user id, the platform and the server base URLs (the others from the
    // server table). Always true.
    bool init(const std::string& platform, const std::string& phpServer,
              const std::string& tournamentServer, const std::string& blackjackServer);

    // The six activity requests.
    void getMessageActivityInfo();
    void getAdActivityInfo();
    void getChallengeActivityInfo();
    void getCoreUpdate();
    void getDailyLogin();
    void getAdControll();

    // Sets the base fields of a request: client version, platform and the account.
    void fillBaseInfo(C2SProto& proto) const;
    // The URL a request of `type` goes to.
    std::string activityUrl(int type) const;

    // The handler of the transport's "kEventTypeProtocolError": nothing to do.
    void onProtocolError(Event* event);

    // Kept without effect in this game.
    void getServerInfo() {}
    void getUserData() {}
    void getSpinResult() {}
    void getBonusResult() {}
    void bindFBAccount() {}
    void updateAccountInfo() {}
    void sendFreeSpin(const std::vector<std::string>&, int, const std::string&) {}
    void sendGem(const std::vector<std::string>&, int, const std::string&) {}
    void getGift() {}
    void getSendHistory() {}
    void acceptGift(int, int, int) {}
    void collectBonus() {}
    void getDoubleWinResult() {}
    void getExpSetting() {}
    void getMultiExpProducts() {}
    void getOddsSetting() {}
    void getTournamentServerConfig() {}
    void getAllTournamentInfo() {}
    void joinTournament() {}
    void updateTournamentScore() {}
    void updateFinalTournamentScore() {}
    void getTournamentPlayerInfo() {}
    void getAllOfflineTournamentRank() {}
    void confirmGetTournamentPlayerInfo() {}
    void confirmGetAllOfflineTournamentRank() {}
    void joinBlackjack() {}
    void joinHoldem() {}
    void joinBingo() {}

    const std::string& getUdid() const { return udid_; }
    const std::string& getPhpServer() const { return phpServer_; }
    const std::string& getSocialServer() const { return socialServer_; }
    const std::string& getTournamentServer() const { return tournamentServer_; }
    const std::string& getBlackjackServer() const { return blackjackServer_; }
    const std::string& getHoldemServer() const { return holdemServer_; }
    const std::string& getBingoServer() const { return bingoServer_; }
    const std::string& getPlatform() const { return platform_; }

private:
    // Fills the activity fields of `request` and posts it to its script.
    void postActivity(C2SActivity& request);

    ProtocolMan* transport_;  // not owned
    std::string udid_;
    std::string phpServer_;
    std::string socialServer_;
    std::string tournamentServer_;
    std::string blackjackServer_;
    std::string holdemServer_;
    std::string bingoServer_;
    std::string platform_;
};
