// Stand-in for the host's native interface class: loads the game's library from the path
// in the "wordsearch.library" property, and declares the native it calls.
package com.tarnwick.util;

public final class CPPInterface {
    static {
        System.load(System.getProperty("wordsearch.library"));
    }

    private CPPInterface() {}

    public static native boolean isNewPlayer();
}
