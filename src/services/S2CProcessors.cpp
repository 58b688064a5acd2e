// The answers' processors and their registration under the answers' types.
#include "services/S2CProcessors.h"

#include "services/ActivityResponses.h"
#include "services/CSManager.h"
#include "services/S2CAdControll.h"

namespace {

// Routes decoded answers to the activity manager by their type. One stateless object per processor
// class is made and registered during static initialisation; process then passes the cast message
// to the matching CSManager handler, except for errors, which are dropped.
// serviceProcessorsRegistered checks the registry against the same pointers.
const Processor* const kError = new S2CErrorMessageProcessor();
const Processor* const kMessage = new S2CMessageActivityProcessor();
const Processor* const kAd = new S2CAdActivityProcessor();
const Processor* const kDailyLogin = new S2CDailyLoginProcessor();
const Processor* const kAdControl = new S2CAdControllProcessor();

// Must stay below the pointers: within one file these objects are initialised in order of
// definition, so a registration placed higher would pass a null processor.
const ProcessorRegister registerError(S2CErrorMessage::kType, kError);
const ProcessorRegister registerMessage(S2CMessageActivity::kType, kMessage);
const ProcessorRegister registerAd(S2CAdActivity::kType, kAd);
const ProcessorRegister registerDailyLogin(S2CDailyLogin::kType, kDailyLogin);
const ProcessorRegister registerAdControl(S2CAdControll::kType, kAdControl);

}  // namespace

void S2CErrorMessageProcessor::process(Protocol*) const {}

void S2CMessageActivityProcessor::process(Protocol* protocol) const {
    CSManager::getInstance()->onMessageActivity(dynamic_cast<S2CMessageActivity*>(protocol));
}

void S2CAdActivityProcessor::process(Protocol* protocol) const {
    CSManager::getInstance()->onAdActivity(dynamic_cast<S2CAdActivity*>(protocol));
}

void S2CDailyLoginProcessor::process(Protocol* protocol) const {
    CSManager::getInstance()->onDailyLogin(dynamic_cast<S2CDailyLogin*>(protocol));
}

void S2CAdControllProcessor::process(Protocol* protocol) const {
    CSManager::getInstance()->onGetAdControll(dynamic_cast<S2CAdControll*>(protocol));
}

bool serviceProcessorsRegistered() {
    // Compares identity, not class: a different object found under one of these types, even of the
    // same class, makes the result false.
    return Processor::getProcessor(S2CErrorMessage::kType) == kError &&
           Processor::getProcessor(S2CMessageActivity::kType) == kMessage &&
           Processor::getProcessor(S2CAdActivity::kType) == kAd &&
           Processor::getProcessor(S2CDailyLogin::kType) == kDailyLogin &&
           Processor::getProcessor(S2CAdControll::kType) == kAdControl;
}
