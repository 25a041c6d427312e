// libcurl, loaded by the first transfer (a download or a run sent to the
// world boards), so a start-up that needs neither never maps it and the many
// libraries it needs.
#pragma once

#include <curl/curl.h>

// The libcurl entry points the host uses.
struct Curl {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    // Only requests that post need these.
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    bool posts() const { return easyGetinfo && slistAppend && slistFreeAll; }
};

/// Loaded and initialised once, by whichever transfer comes first; null when
/// the library is missing or does not initialise.
const Curl* curl();
