#include "engine/platform/JniSupport.h"

#include <atomic>

namespace engine::jni {

namespace {
std::atomic<JavaVM*> g_vm{nullptr};
}

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* getJavaVM() { return g_vm.load(); }

}  // namespace engine::jni
