# Cross-builds for 64-bit ARM (a phone's processor) on Debian's multiarch: the compiler
# is g++-aarch64-linux-gnu and every library comes from the ":arm64" -dev packages in
# /usr/lib/aarch64-linux-gnu, so there is no separate sysroot. Test programs run under
# qemu-user; the emulator's -L names the multiarch root, where the arm64 dynamic loader
# (/lib/ld-linux-aarch64.so.1) and its libraries are.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries are looked for in lib/aarch64-linux-gnu of each prefix (never the amd64
# folder); headers in /usr/include serve both architectures, as multiarch lays them out,
# and pkg-config reads the arm64 .pc files (and the architecture-independent ones).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# The static build of the emulator first: the dynamic one (built with plugin support)
# aborts in a child forked from a process with threads as soon as the child starts one
# of its own, which the crash-and-relaunch tests do.
find_program(WORDSEARCH_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WORDSEARCH_QEMU_AARCH64} -L /)
