// An analytics SDK's interface with two variants: OrbSDKUtilAndroid, which reaches the
// Java bridge "com/tarnwick/orbsdk/OrbSDKJNIBridge" for the login and level events, and
// OrbSDKUtilEmpty, which answers fixed fake texts and does nothing. getInstance() makes
// the Android variant on first use and keeps it for the process.
#pragma once

#include <map>
#include <string>

class OrbSDKUtil {
public:
    static OrbSDKUtil* getInstance();

    virtual ~OrbSDKUtil() = default;
    virtual std::string GetUniqueUserId() const = 0;
    virtual std::string GetOSType() const = 0;
    virtual std::string GetOSVersion() const = 0;
    virtual std::string GetLanguage() const = 0;
    virtual void TrackEventLaunch() = 0;
    virtual void TrackEventLogin(const char* userId) = 0;
    virtual void TrackEventLevel(const char* first, const char* second) = 0;
    virtual void TrackEvent(const char* name, const std::map<std::string, std::string>& values) = 0;
    virtual bool ShowRewardVideo() = 0;
};

// The variant on the phone: the texts are empty, the login and level events go to Java
// and a missing Java method is logged (tag "Store Controller JNI").
class OrbSDKUtilAndroid : public OrbSDKUtil {
public:
    static constexpr const char* kJavaClass = "com/tarnwick/orbsdk/OrbSDKJNIBridge";
    static constexpr const char* kLogTag = "Store Controller JNI";

    std::string GetUniqueUserId() const override { return ""; }
    std::string GetOSType() const override { return ""; }
    std::string GetOSVersion() const override { return ""; }
    std::string GetLanguage() const override { return ""; }
    void TrackEventLaunch() override {}
    // TrackEventLogin "(Ljava/lang/String;)V".
    void TrackEventLogin(const char* userId) override;
    // TrackEventLevel "(Ljava/lang/String;Ljava/lang/String;)V".
    void TrackEventLevel(const char* first, const char* second) override;
    void TrackEvent(const char*, const std::map<std::string, std::string>&) override {}
    bool ShowRewardVideo() override { return false; }
};

// The variant without an SDK: fixed fake texts, no events.
class OrbSDKUtilEmpty : public OrbSDKUtil {
public:
    std::string GetUniqueUserId() const override { return "faked_unique_userid_empty"; }
    std::string GetOSType() const override { return "Fake OS"; }
    std::string GetOSVersion() const override { return "Fake OS version"; }
    std::string GetLanguage() const override { return "Fake Language"; }
    void TrackEventLaunch() override {}
    void TrackEventLogin(const char*) override {}
    void TrackEventLevel(const char*, const char*) override {}
    void TrackEvent(const char*, const std::map<std::string, std::string>&) override {}
    bool ShowRewardVideo() override { return false; }
};
