package com.tarnwick.irate;

// Stand-in for the host's rating interface: declares the native it calls.
public final class RateInterface {
    private RateInterface() {}

    public static native void getRateGift();
}
