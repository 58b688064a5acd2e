// The production random source: a per-thread generator seeded from the system, so two
// threads, two processes and a forked child each draw their own sequence.
#include "base/RandomSource.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <thread>
#include <vector>

namespace {

std::vector<uint32_t> drawMany(std::size_t count) {
    std::vector<uint32_t> values(count);
    for (uint32_t& value : values) value = RandomSource::system();
    return values;
}

TEST(RandomSourceTest, SystemValuesSpreadOverEveryBucket) {
    std::array<int, 16> buckets{};
    // The shift keeps the top four bits, giving a bucket from 0 to 15: 0xF0000000 lands in 15.
    // With 16000 draws each bucket expects 1000.
    for (uint32_t value : drawMany(16000)) ++buckets[value >> 28];
    for (int count : buckets) {
        // The standard deviation is about 31, so a margin of 200 is over six deviations and a
        // chance failure is very unlikely.
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
}

TEST(RandomSourceTest, AnotherThreadDrawsItsOwnSequence) {
    std::vector<uint32_t> other;
    std::thread worker([&] { other = drawMany(8); });
    worker.join();
    EXPECT_NE(drawMany(8), other);
}

TEST(RandomSourceTest, ForkedChildDoesNotRepeatItsParent) {
    // Without this draw the child would have no generator state to inherit, and the test would
    // pass without trying the case it is for.
    RandomSource::system();  // the parent's generator is seeded before the fork
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::vector<uint32_t> values = drawMany(8);
        const ssize_t written = write(channel[1], values.data(), values.size() * sizeof(uint32_t));
        // _exit skips the exit handlers and stdio buffers copied from the parent, so the child
        // does not run or print the rest of the test program.
        _exit(written == static_cast<ssize_t>(values.size() * sizeof(uint32_t)) ? 0 : 1);
    }
    // With the parent's write end closed, read returns at end of file if the child dies early,
    // instead of blocking forever.
    close(channel[1]);
    std::vector<uint32_t> childValues(8);
    const ssize_t got = read(channel[0], childValues.data(), childValues.size() * sizeof(uint32_t));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(childValues.size() * sizeof(uint32_t)));
    EXPECT_NE(drawMany(8), childValues);
}

TEST(RandomSourceTest, InstalledSourceReplacesTheSystemUntilRestored) {
    {
        // The inner block ends the scope, and with it the replacement, before the system source is
        // checked below.
        ScopedRandomSource fixed([]() -> uint32_t { return 42; });
        EXPECT_EQ(RandomSource::next(), 42u);
    }
    EXPECT_EQ(RandomSource::get(), &RandomSource::system);
}

}  // namespace
