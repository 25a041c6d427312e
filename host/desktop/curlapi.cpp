#include "curlapi.h"

#include "lazylibrary.h"

#include <algorithm>
#include <memory>

const Curl* curl()
{
    static const Curl* loaded = []() -> const Curl* {
        const LazyLibrary library(PONDARIA_CURL_LIBRARY);
        static Curl api;
        decltype(&curl_global_init) globalInit = nullptr;
        bool complete =
            library.load(globalInit, "curl_global_init") && library.load(api.easyInit, "curl_easy_init") &&
            library.load(api.easyCleanup, "curl_easy_cleanup") && library.load(api.easySetopt, "curl_easy_setopt") &&
            library.load(api.easyPerform, "curl_easy_perform") && library.load(api.easyStrerror, "curl_easy_strerror");
        library.load(api.easyGetinfo, "curl_easy_getinfo");
        library.load(api.slistAppend, "curl_slist_append");
        library.load(api.slistFreeAll, "curl_slist_free_all");
        return complete && globalInit(CURL_GLOBAL_DEFAULT) == 0 ? &api : nullptr;
    }();
    return loaded;
}

namespace {

struct Kept {
    std::string& body;
    size_t max;
};

size_t keep(char* data, size_t size, size_t count, void* kept)
{
    auto* to = static_cast<Kept*>(kept);
    to->body.append(data, std::min(size * count, to->max - std::min(to->max, to->body.size())));
    return size * count;
}

} // namespace

CurlAnswer curlRequest(const std::string& url, const std::string* json, long timeoutSeconds, size_t maxBody)
{
    CurlAnswer answer;
    const Curl* api = curl();
    if (!api || !api->posts()) {
        answer.error = "libcurl unavailable";
        return answer;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(api->easyInit(), api->easyCleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        json ? api->slistAppend(nullptr, "Content-Type: application/json") : nullptr, api->slistFreeAll);
    if (!handle || (json && !headers)) {
        answer.error = "libcurl cannot start a request";
        return answer;
    }
    CURL* h = handle.get();
    const auto setopt = api->easySetopt;
    setopt(h, CURLOPT_URL, url.c_str());
    if (setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
        answer.error = "this libcurl cannot limit requests to http and https";
        return answer;
    }
    if (json) {
        setopt(h, CURLOPT_HTTPHEADER, headers.get());
        setopt(h, CURLOPT_POSTFIELDS, json->c_str());
        setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(json->size()));
    }
    setopt(h, CURLOPT_NOSIGNAL, 1L);
    setopt(h, CURLOPT_TIMEOUT, timeoutSeconds);
    setopt(h, CURLOPT_CONNECTTIMEOUT, std::min(timeoutSeconds, 10L));
    Kept kept{answer.body, maxBody};
    setopt(h, CURLOPT_WRITEFUNCTION, keep);
    setopt(h, CURLOPT_WRITEDATA, &kept);
    CURLcode rc = api->easyPerform(h);
    if (rc == CURLE_OK)
        api->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
    else
        answer.error = api->easyStrerror(rc);
    return answer;
}
