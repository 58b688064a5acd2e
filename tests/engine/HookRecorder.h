// Nodes that write their life-cycle hooks ("A enter", "A finish", "A exit", "A cleanup")
// into a shared log, so tests can check the order the director and parents call them.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

using HookLog = std::vector<std::string>;

template <class Base>
class Recording : public Base {
public:
    static Recording* create(const std::string& name, HookLog* log) {
        return engine::createAutoreleased<Recording>([&](Recording& node) {
            node.name_ = name;
            node.log_ = log;
            return node.init();
        });
    }
    ~Recording() override {
        if (log_) log_->push_back(name_ + " deleted");
    }
    void onEnter() override {
        if (log_) log_->push_back(name_ + " enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        if (log_) log_->push_back(name_ + " finish");
        Base::onEnterTransitionDidFinish();
    }
    void onExit() override {
        if (log_) log_->push_back(name_ + " exit");
        Base::onExit();
    }
    void cleanup() override {
        if (log_) log_->push_back(name_ + " cleanup");
        Base::cleanup();
    }
    // Stops logging (the log may die before the node).
    void detachLog() { log_ = nullptr; }

private:
    friend class engine::RefFactory;
    Recording() = default;
    std::string name_;
    HookLog* log_ = nullptr;
};

using RecordingScene = Recording<engine::Scene>;
using RecordingNode = Recording<engine::Node>;

}  // namespace enginetest
