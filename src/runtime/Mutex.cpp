// Thin wrapper over pthread_mutex_t with default attributes.
#include "runtime/Mutex.h"

Mutex::Mutex() {
    pthread_mutex_init(&handle, nullptr);
}

Mutex::~Mutex() {
    pthread_mutex_destroy(&handle);
}

void Mutex::lock() {
    pthread_mutex_lock(&handle);
}

void Mutex::unlock() {
    pthread_mutex_unlock(&handle);
}
