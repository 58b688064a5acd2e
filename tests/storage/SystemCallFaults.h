// Faults injected at single system calls of SQLite's unix VFS (the real VFS under the
// cipher shim), through its system-call override (xSetSystemCall): the n-th read fails
// with EIO (or a run of reads from the n-th), the n-th open fails with EIO, or the n-th
// write, truncate or unlink fails, whole or after writing half its bytes, optionally with
// every such call after it failing too, as if the process had died at that call; or the
// process really dies there (_exit, for a forked child); or the disk fills after so many
// bytes. Changes made outside SQLite (a rebuild's links and renames) are counted with
// them through externalChange. Test-only, process-wide, one test at a time.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

class SystemCallFaults {
public:
    enum class After {
        Recover,  // later calls run normally: the process goes on after the error
        Crash     // later writes, truncates and unlinks fail too: nothing more reaches the disk
    };

    SystemCallFaults() {
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        for (Call& call : calls()) {
            call.original = unix->xGetSystemCall(unix, call.name);
            if (call.original) unix->xSetSystemCall(unix, call.name, call.replacement);
        }
        state() = State();
    }
    ~SystemCallFaults() {
        sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        for (Call& call : calls()) {
            if (call.original) unix->xSetSystemCall(unix, call.name, call.original);
        }
        state() = State();
    }
    SystemCallFaults(const SystemCallFaults&) = delete;
    SystemCallFaults& operator=(const SystemCallFaults&) = delete;

    // Counting starts again; no fault is armed.
    void reset() { state() = State(); }
    // The n-th (from 1) write, truncate or unlink from now on fails.
    void failChange(int n, bool halfWritten, After after) {
        reset();
        state().failChangeAt = n;
        state().halfWritten = halfWritten;
        state().crash = after == After::Crash;
    }
    // The n-th (from 1) read from now on fails with EIO, and the count - 1 after it.
    void failRead(int n, int count = 1) {
        reset();
        state().failReadAt = n;
        state().failReadCount = count;
    }
    // The process ends with kKilledStatus at the n-th change from now on, before making
    // it or (torn) after writing half of a write's bytes.
    static constexpr int kKilledStatus = 77;
    void killAtChange(int n, bool torn) {
        reset();
        state().killAt = n;
        state().halfWritten = torn;
    }
    // Writes fail with ENOSPC once `bytes` more have been written.
    void fillDiskAfter(long bytes) {
        reset();
        state().spaceLeft = bytes;
    }
    // Counts a change made outside SQLite, where the armed fault strikes as well (a
    // process killed there dies before making it).
    static void externalChange(const char*) { changeFails(); }
    int reads() const { return state().reads; }
    // The n-th (from 1) open from now on fails with EIO.
    void failOpen(int n) {
        reset();
        state().failOpenAt = n;
    }
    // Writes, truncates and unlinks since the last reset.
    int changes() const { return state().changes; }
    bool faultHappened() const { return state().faulted; }

private:
    struct State {
        int changes = 0;
        int reads = 0;
        int failChangeAt = 0;
        int failReadAt = 0;
        int failReadCount = 1;
        int killAt = 0;
        long spaceLeft = -1;
        int opens = 0;
        int failOpenAt = 0;
        bool halfWritten = false;
        bool crash = false;
        bool faulted = false;
    };
    struct Call {
        const char* name;
        sqlite3_syscall_ptr replacement;
        sqlite3_syscall_ptr original;
    };

    static State& state() {
        static State s;
        return s;
    }

    template <class F>
    static F original(int index) {
        return reinterpret_cast<F>(calls()[index].original);
    }

    // Whether this change must fail: the armed one, or any after it in a crash.
    static bool changeFails() {
        State& s = state();
        ++s.changes;
        if (s.killAt != 0 && s.changes == s.killAt) _exit(kKilledStatus);
        if (s.failChangeAt == 0) return false;
        if (s.changes == s.failChangeAt || (s.crash && s.changes > s.failChangeAt)) {
            s.faulted = true;
            return true;
        }
        return false;
    }
    static bool isArmedChange() { return state().changes == state().failChangeAt; }
    static bool readFails() {
        State& s = state();
        ++s.reads;
        if (s.failReadAt != 0 && s.reads >= s.failReadAt &&
            s.reads < s.failReadAt + s.failReadCount) {
            s.faulted = true;
            return true;
        }
        return false;
    }

    static bool openFails() {
        State& s = state();
        ++s.opens;
        if (s.failOpenAt != 0 && s.opens == s.failOpenAt) {
            s.faulted = true;
            return true;
        }
        return false;
    }

    static ssize_t fail() { return failWith(EIO); }
    static ssize_t failWith(int error) {
        errno = error;
        return -1;
    }
    // Whether this write is the armed torn one of a kill: it is counted here.
    static bool tornKill() {
        State& s = state();
        if (s.killAt == 0 || !s.halfWritten || s.changes + 1 != s.killAt) return false;
        ++s.changes;
        return true;
    }
    static bool diskFull(size_t n) {
        State& s = state();
        if (s.spaceLeft < 0) return false;
        if (static_cast<long>(n) > s.spaceLeft) {
            s.faulted = true;
            return true;
        }
        s.spaceLeft -= static_cast<long>(n);
        return false;
    }

    static ssize_t read(int fd, void* buf, size_t n) {
        if (readFails()) return fail();
        return original<ssize_t (*)(int, void*, size_t)>(0)(fd, buf, n);
    }
    static ssize_t pread(int fd, void* buf, size_t n, off_t offset) {
        if (readFails()) return fail();
        return original<ssize_t (*)(int, void*, size_t, off_t)>(1)(fd, buf, n, offset);
    }
    static ssize_t pread64(int fd, void* buf, size_t n, off_t offset) {
        if (readFails()) return fail();
        return original<ssize_t (*)(int, void*, size_t, off_t)>(2)(fd, buf, n, offset);
    }
    static ssize_t write(int fd, const void* buf, size_t n) {
        if (tornKill()) {
            original<ssize_t (*)(int, const void*, size_t)>(3)(fd, buf, n / 2);
            _exit(kKilledStatus);
        }
        if (diskFull(n)) return failWith(ENOSPC);
        if (changeFails()) {
            if (state().halfWritten && isArmedChange()) {
                original<ssize_t (*)(int, const void*, size_t)>(3)(fd, buf, n / 2);
            }
            return fail();
        }
        return original<ssize_t (*)(int, const void*, size_t)>(3)(fd, buf, n);
    }
    static ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
        if (tornKill()) {
            original<ssize_t (*)(int, const void*, size_t, off_t)>(4)(fd, buf, n / 2, offset);
            _exit(kKilledStatus);
        }
        if (diskFull(n)) return failWith(ENOSPC);
        if (changeFails()) {
            if (state().halfWritten && isArmedChange()) {
                original<ssize_t (*)(int, const void*, size_t, off_t)>(4)(fd, buf, n / 2, offset);
            }
            return fail();
        }
        return original<ssize_t (*)(int, const void*, size_t, off_t)>(4)(fd, buf, n, offset);
    }
    static ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
        if (tornKill()) {
            original<ssize_t (*)(int, const void*, size_t, off_t)>(5)(fd, buf, n / 2, offset);
            _exit(kKilledStatus);
        }
        if (diskFull(n)) return failWith(ENOSPC);
        if (changeFails()) {
            if (state().halfWritten && isArmedChange()) {
                original<ssize_t (*)(int, const void*, size_t, off_t)>(5)(fd, buf, n / 2, offset);
            }
            return fail();
        }
        return original<ssize_t (*)(int, const void*, size_t, off_t)>(5)(fd, buf, n, offset);
    }
    static int ftruncate(int fd, off_t size) {
        if (changeFails()) return static_cast<int>(fail());
        return original<int (*)(int, off_t)>(6)(fd, size);
    }
    static int unlink(const char* path) {
        if (changeFails()) return static_cast<int>(fail());
        return original<int (*)(const char*)>(7)(path);
    }

    static int open(const char* path, int flags, int mode) {
        if (openFails()) return static_cast<int>(fail());
        return original<int (*)(const char*, int, int)>(8)(path, flags, mode);
    }

    static Call (&calls())[9] {
        static Call table[9] = {
            {"read", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::read), nullptr},
            {"pread", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::pread), nullptr},
            {"pread64", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::pread64), nullptr},
            {"write", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::write), nullptr},
            {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::pwrite), nullptr},
            {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::pwrite64),
             nullptr},
            {"ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::ftruncate),
             nullptr},
            {"unlink", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::unlink), nullptr},
            {"open", reinterpret_cast<sqlite3_syscall_ptr>(&SystemCallFaults::open), nullptr},
        };
        return table;
    }
};
