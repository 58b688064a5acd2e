// Thin wrapper over pthread_mutex_t with default attributes.
#include "runtime/Mutex.h"

Mutex::Mutex() {
    pthread_mutex_init(&handle_, nullptr);
}

Mutex::~Mutex() {
    pthread_mutex_destroy(&handle_);
}

void Mutex::lock() {
    pthread_mutex_lock(&handle_);
}

void Mutex::unlock() {
    pthread_mutex_unlock(&handle_);
}
