// The message class registry and its registration objects.
#include "net/ProtocolManager.h"

ProtocolManager* ProtocolManager::getInstance() {
    // Built on first use, even from another unit's static initialiser, and never
    // destroyed, so a message decoded while the process exits still finds it.
    static ProtocolManager* instance = new ProtocolManager();
    return instance;
}

void ProtocolManager::registerProtocol(int32_t type, ProtocolFactory factory) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (factory == nullptr) {
        factories_.erase(type);
        return;
    }
    factories_[type] = factory;
}

ProtocolFactory ProtocolManager::getProtocl(int32_t type) const {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto found = factories_.find(type);
    return found == factories_.end() ? nullptr : found->second;
}

ProtocolRegister::ProtocolRegister(int32_t type, ProtocolFactory factory) {
    ProtocolManager::getInstance()->registerProtocol(type, factory);
}
