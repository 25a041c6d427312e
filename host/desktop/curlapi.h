// libcurl, loaded by the first transfer (a download or a run sent to the
// world boards), so a start-up that needs neither never maps it and the many
// libraries it needs.
#pragma once

#include <curl/curl.h>

#include <string>

// The libcurl entry points the host uses.
struct Curl {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    // Only requests that read the answer's status need these.
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    bool posts() const { return easyGetinfo && slistAppend && slistFreeAll; }
};

/// Loaded and initialised once, by whichever transfer comes first; null when
/// the library is missing or does not initialise.
const Curl* curl();

/// What a request got: its HTTP status (0: no answer, then `error` says why)
/// and the first bytes of its body.
struct CurlAnswer {
    long status = 0;
    std::string body, error;
};

/// One request to an http or https `url`, a GET, or a POST of `json` when
/// given; it blocks for `timeoutSeconds` at most and keeps up to `maxBody` bytes of the answer.
CurlAnswer curlRequest(const std::string& url, const std::string* json, long timeoutSeconds, size_t maxBody);
