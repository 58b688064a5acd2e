// The few libcurl entry points the HTTP client calls, defined here and forwarded to the
// library opened with dlopen on the first call. libcurl and the TLS, Kerberos and LDAP
// libraries it pulls in then load only once the framework makes its first request, not
// at every launch; without the library a transfer fails with a log line.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

#include "engine/platform/Log.h"

namespace {

const char* const kTag = "CurlLoader";
// The versioned name of desktop systems, then the plain name an Android package ships.
const char* const kLibraryNames[] = {"libcurl.so.4", "libcurl.so"};

struct CurlFunctions {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    bool loaded = false;
};

template <class Function>
bool bind(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

CurlFunctions openLibrary() {
    CurlFunctions f;
    void* library = nullptr;
    for (const char* name : kLibraryNames) {
        library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library) break;
    }
    if (!library) {
        ENGINE_LOGE(kTag, "libcurl could not be opened: %s", dlerror());
        return f;
    }
    f.loaded = bind(library, "curl_global_init", f.globalInit) &&
               bind(library, "curl_easy_init", f.easyInit) &&
               bind(library, "curl_easy_setopt", f.easySetopt) &&
               bind(library, "curl_easy_perform", f.easyPerform) &&
               bind(library, "curl_easy_getinfo", f.easyGetinfo) &&
               bind(library, "curl_easy_cleanup", f.easyCleanup) &&
               bind(library, "curl_easy_strerror", f.easyStrerror);
    if (!f.loaded) ENGINE_LOGE(kTag, "libcurl lacks an entry point the client calls");
    return f;
}

// Opened once, on first use, by whichever thread gets there first.
const CurlFunctions& curlFunctions() {
    static const CurlFunctions functions = openLibrary();
    return functions;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    const CurlFunctions& f = curlFunctions();
    return f.loaded ? f.globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    const CurlFunctions& f = curlFunctions();
    return f.loaded ? f.easyInit() : nullptr;
}

// The one argument after the option is read in the type the option's number range
// says, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const CurlFunctions& f = curlFunctions();
    if (!f.loaded) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = f.easySetopt(handle, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = f.easySetopt(handle, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = f.easySetopt(handle, option, va_arg(arguments, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = f.easySetopt(handle, option, va_arg(arguments, curl_off_t));
    } else {
        result = f.easySetopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    const CurlFunctions& f = curlFunctions();
    return f.loaded ? f.easyPerform(handle) : CURLE_FAILED_INIT;
}

// Every information item is written through one pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const CurlFunctions& f = curlFunctions();
    if (!f.loaded) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void* out = va_arg(arguments, void*);
    va_end(arguments);
    return f.easyGetinfo(handle, info, out);
}

void curl_easy_cleanup(CURL* handle) {
    const CurlFunctions& f = curlFunctions();
    if (f.loaded) f.easyCleanup(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    const CurlFunctions& f = curlFunctions();
    return f.loaded ? f.easyStrerror(code) : "libcurl could not be opened";
}

}  // extern "C"
