// The application's packaged assets as the game library reads them: one zip archive (the
// "wordsearch.assets" property), as an APK holds them, read entry by entry. A path the
// archive lacks answers null.
package com.tarnwick.lib;

import java.io.IOException;
import java.io.InputStream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

public final class AssetReader {
    private static ZipFile archive;
    private static int reads;

    private AssetReader() {}

    private static synchronized ZipFile archive() throws IOException {
        if (archive == null) archive = new ZipFile(System.getProperty("wordsearch.assets"));
        return archive;
    }

    public static synchronized byte[] read(String path) {
        ++reads;
        try {
            ZipEntry entry = archive().getEntry(path);
            if (entry == null || entry.isDirectory()) return null;
            try (InputStream in = archive().getInputStream(entry)) {
                return in.readAllBytes();
            }
        } catch (IOException e) {
            return null;
        }
    }

    // How many reads the library asked for so far.
    public static synchronized int reads() {
        return reads;
    }
}
