// The directories the game library asks its host for: where it may write (an
// application's files directory) and where the fonts are (a phone's /system/fonts); here
// the "wordsearch.data" and "wordsearch.fonts" properties.
package com.tarnwick.lib;

public final class PlatformPaths {
    private PlatformPaths() {}

    public static String writableDirectory() {
        return System.getProperty("wordsearch.data");
    }

    public static String fontsDirectory() {
        return System.getProperty("wordsearch.fonts");
    }
}
