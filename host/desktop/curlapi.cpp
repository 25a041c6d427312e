#include "curlapi.h"

#include "lazylibrary.h"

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
