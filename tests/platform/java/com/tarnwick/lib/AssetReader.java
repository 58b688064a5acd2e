package com.tarnwick.lib;

import com.tarnwick.test.CallLog;
import java.nio.charset.StandardCharsets;

// Stand-in for the host's packaged assets: two files, "common/a.txt" and the empty
// "common/empty.txt"; any other path is missing. Reads are recorded and can be made to
// throw through CallLog.throwFrom.
public final class AssetReader {
    private AssetReader() {}

    public static byte[] read(String path) {
        CallLog.add("AssetReader.read(" + path + ")");
        if (path.equals("common/a.txt")) return "packaged a\u0000b".getBytes(StandardCharsets.UTF_8);
        if (path.equals("common/empty.txt")) return new byte[0];
        return null;
    }
}
