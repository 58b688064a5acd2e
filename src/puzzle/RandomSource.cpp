// Buffered access to the system's arc4random stream.
#include "puzzle/RandomSource.h"

#include <pthread.h>
#include <stdlib.h>

#include <cstddef>

namespace {

constexpr std::size_t kBufferedValues = 256;

struct RandomBuffer {
    uint32_t values[kBufferedValues];
    std::size_t nextIndex = kBufferedValues;  // empty: the first draw refills
};

thread_local RandomBuffer tlsBuffer;

// A forked child must not hand out the values its parent already buffered.
void discardBufferInChild() {
    tlsBuffer.nextIndex = kBufferedValues;
}

const int forkHandlerRegistered = pthread_atfork(nullptr, nullptr, &discardBufferInChild);

}  // namespace

uint32_t RandomSource::system() {
    (void)forkHandlerRegistered;
    RandomBuffer& buffer = tlsBuffer;
    if (buffer.nextIndex == kBufferedValues) {
        arc4random_buf(buffer.values, sizeof buffer.values);
        buffer.nextIndex = 0;
    }
    return buffer.values[buffer.nextIndex++];
}
