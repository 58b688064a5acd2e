// The processor registry and its registration objects.
#include "net/Processor.h"

const Processor* Processor::getProcessor(int32_t type) {
    return ProcessorManager::getInstance()->getProcessor(type);
}

ProcessorManager* ProcessorManager::getInstance() {
    static ProcessorManager* instance = new ProcessorManager();  // never destroyed
    return instance;
}

// The map has no lock, so a registration must not overlap a lookup on another thread.
void ProcessorManager::registerProcessor(int32_t type, const Processor* processor) {
    if (processor == nullptr) {
        // Erasing a type that was never registered does nothing.
        processors_.erase(type);
        return;
    }
    processors_[type] = processor;
}

const Processor* ProcessorManager::getProcessor(int32_t type) const {
    // Uses find because operator[] would insert a null entry for an unknown type.
    const auto found = processors_.find(type);
    return found == processors_.end() ? nullptr : found->second;
}

ProcessorRegister::ProcessorRegister(int32_t type, const Processor* processor) {
    // Nothing is kept here, so destroying this object leaves the processor registered.
    ProcessorManager::getInstance()->registerProcessor(type, processor);
}
