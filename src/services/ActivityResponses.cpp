// The factories that rebuild the responses from received bodies.
#include "services/ActivityResponses.h"

#include "base/JsonStream.h"
#include "net/ProtocolManager.h"

namespace {

const ProtocolRegister registerError(S2CErrorMessage::kType, &makeProtocol<S2CErrorMessage>);
const ProtocolRegister registerMessage(S2CMessageActivity::kType,
                                       &makeProtocol<S2CMessageActivity>);
const ProtocolRegister registerAd(S2CAdActivity::kType, &makeProtocol<S2CAdActivity>);
const ProtocolRegister registerDailyLogin(S2CDailyLogin::kType, &makeProtocol<S2CDailyLogin>);

}  // namespace

// The destructors are the classes' key functions: defined here, they put each class's
// virtual table in this file, so any program that uses one of the classes links this
// file and with it the registrations above.
S2CErrorMessage::~S2CErrorMessage() = default;
S2CMessageActivity::~S2CMessageActivity() = default;
S2CAdActivity::~S2CAdActivity() = default;
S2CDailyLogin::~S2CDailyLogin() = default;
