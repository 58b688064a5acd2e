// The responses' key functions and their fields' reading and writing.
#include "services/ActivityResponses.h"

#include "base/JsonStream.h"

// The destructors are the classes' key functions: defined here, they put each class's
// virtual table in this file.
S2CErrorMessage::~S2CErrorMessage() = default;
S2CMessageActivity::~S2CMessageActivity() = default;
S2CAdActivity::~S2CAdActivity() = default;
S2CDailyLogin::~S2CDailyLogin() = default;
