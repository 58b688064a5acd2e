// Key order of the request bases: each class writes its base's keys first, then its own.
#include "services/C2SProto.h"

#include "base/JsonStream.h"

// Carries the request bases to and from JSON: each decode pops the keys its encode pushes, and a
// derived class runs its base's step first. A key added to one side has to be added to the other.
void Account::encode(JsonStream& stream) const {
    stream.push("platform", platform).push("identity", identity);
}

void Account::decode(JsonStream const& stream) {
    stream.pop("platform", platform).pop("identity", identity);
}

void C2SProto::encode(JsonStream& stream) const {
    Protocol::encode(stream);
    stream.push("version", version).push("platform", platform).push("account", account);
}

void C2SProto::decode(JsonStream const& stream) {
    Protocol::decode(stream);
    stream.pop("version", version).pop("platform", platform).pop("account", account);
}

void C2SActivity::encode(JsonStream& stream) const {
    C2SProto::encode(stream);
    stream.push("version", version).push("appname", appname).push("platform", platform);
}

void C2SActivity::decode(JsonStream const& stream) {
    C2SProto::decode(stream);
    // Fills the activity's own version and platform, which hide the base's; the base's pair was
    // filled by the call above.
    stream.pop("version", version).pop("appname", appname).pop("platform", platform);
}
