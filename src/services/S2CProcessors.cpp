// The answers' processors, the registration of their message classes and of processors
// bound to one target.
#include "services/S2CProcessors.h"

#include "net/ProtocolManager.h"
#include "services/ActivityResponses.h"
#include "services/S2CAdControll.h"

namespace {

ProcessorManager* processors() {
    return ProcessorManager::getInstance();
}

}  // namespace

void S2CErrorMessageProcessor::process(Protocol*) const {}

// Processors are registered by type number, while the cast checks the class, so a message of
// another class under this number reaches the target as null.
void S2CMessageActivityProcessor::process(Protocol* protocol) const {
    target_.onMessageActivity(dynamic_cast<S2CMessageActivity*>(protocol));
}

void S2CAdActivityProcessor::process(Protocol* protocol) const {
    target_.onAdActivity(dynamic_cast<S2CAdActivity*>(protocol));
}

void S2CDailyLoginProcessor::process(Protocol* protocol) const {
    target_.onDailyLogin(dynamic_cast<S2CDailyLogin*>(protocol));
}

void S2CAdControllProcessor::process(Protocol* protocol) const {
    target_.onGetAdControll(dynamic_cast<S2CAdControll*>(protocol));
}

// Each class registered here must be the one its type's processor casts to, or the target would
// get null for such answers.
void registerActivityProtocols() {
    ProtocolManager* registry = ProtocolManager::getInstance();
    registry->registerProtocol(S2CErrorMessage::kType, &makeProtocol<S2CErrorMessage>);
    registry->registerProtocol(S2CMessageActivity::kType, &makeProtocol<S2CMessageActivity>);
    registry->registerProtocol(S2CAdActivity::kType, &makeProtocol<S2CAdActivity>);
    registry->registerProtocol(S2CDailyLogin::kType, &makeProtocol<S2CDailyLogin>);
    registry->registerProtocol(S2CAdControll::kType, &makeProtocol<S2CAdControll>);
}

// The registry is given the addresses of the members, so this object must stay in place while
// registered, and the target must outlive it.
ActivityAnswerRegistration::ActivityAnswerRegistration(ActivityAnswers& target)
    : message_(target), ad_(target), dailyLogin_(target), adControl_(target) {
    processors()->registerProcessor(S2CErrorMessage::kType, &error_);
    processors()->registerProcessor(S2CMessageActivity::kType, &message_);
    processors()->registerProcessor(S2CAdActivity::kType, &ad_);
    processors()->registerProcessor(S2CDailyLogin::kType, &dailyLogin_);
    processors()->registerProcessor(S2CAdControll::kType, &adControl_);
}

ActivityAnswerRegistration::~ActivityAnswerRegistration() {
    // The same pairs as in the constructor. A type added there but left out here would leave the
    // registry pointing at a destroyed processor.
    const std::pair<int32_t, const Processor*> mine[] = {
        {S2CErrorMessage::kType, &error_},   {S2CMessageActivity::kType, &message_},
        {S2CAdActivity::kType, &ad_},        {S2CDailyLogin::kType, &dailyLogin_},
        {S2CAdControll::kType, &adControl_},
    };
    for (const auto& [type, processor] : mine) {
        // Say A registers, then B, and A is destroyed: type 27 now yields B's adControl_, so it
        // stays. Clearing without this test would cut B off.
        if (processors()->getProcessor(type) == processor) {
            processors()->registerProcessor(type, nullptr);
        }
    }
}

// Compares addresses, so one type taken over by another registration is enough for false, even
// with the other four still in place.
bool ActivityAnswerRegistration::isCurrent() const {
    return processors()->getProcessor(S2CErrorMessage::kType) == &error_ &&
           processors()->getProcessor(S2CMessageActivity::kType) == &message_ &&
           processors()->getProcessor(S2CAdActivity::kType) == &ad_ &&
           processors()->getProcessor(S2CDailyLogin::kType) == &dailyLogin_ &&
           processors()->getProcessor(S2CAdControll::kType) == &adControl_;
}

// The caller must keep the result: dropping it destroys the registration and takes the processors
// out again, while the message classes stay registered.
std::unique_ptr<ActivityAnswerRegistration> registerActivityAnswers(ActivityAnswers& target) {
    registerActivityProtocols();
    return std::make_unique<ActivityAnswerRegistration>(target);
}
