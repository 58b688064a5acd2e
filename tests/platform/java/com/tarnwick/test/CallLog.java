// Where the stand-in host classes write down each call they receive, one line per call
// as "Class.method(arg, ...)"; the native test reads and clears it through take().
package com.tarnwick.test;

public final class CallLog {
    private static final StringBuilder calls = new StringBuilder();
    // The method that should throw on its next call ("" for none).
    public static String throwFrom = "";

    private CallLog() {}

    public static synchronized void add(String call) {
        calls.append(call).append('\n');
        if (!throwFrom.isEmpty() && call.startsWith(throwFrom + "(")) {
            throwFrom = "";
            throw new IllegalStateException("thrown on request by " + call);
        }
    }

    public static synchronized String take() {
        String all = calls.toString();
        calls.setLength(0);
        return all;
    }
}
