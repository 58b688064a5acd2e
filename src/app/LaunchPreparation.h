// The launch's half that needs no GL context: the catalogue, the player's records and
// settings document (opening or creating the database) and the puzzle kept from an
// earlier run. A host may have it done on a thread of its choosing before its surface and
// context exist (nativePrepareLaunch), so the files are read while the context is being
// made; the launch then only takes what was read. Done once: the first to ask does it,
// anyone asking meanwhile waits until it is done, and the lock they share orders all it
// wrote before whatever the waiting thread reads next.
#pragma once

class KeptPuzzleStore;

class LaunchPreparation {
public:
    // Does the half on the calling thread unless it is done; waits while another thread
    // is doing it.
    static void ensureDone();
    // The kept puzzle's store the half loaded; ensureDone() first.
    static KeptPuzzleStore& keptPuzzleStore();
};
