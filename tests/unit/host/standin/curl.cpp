// A stand-in for a libcurl that knows no scheme-limit options: it refuses
// them, and "fetches" a fixed body from any address it is given.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

namespace {

curl_write_callback writer = nullptr;
void* writerData = nullptr;
int handle = 0;

} // namespace

extern "C" {

CURLcode curl_global_init(long)
{
    return CURLE_OK;
}

CURL* curl_easy_init()
{
    return &handle;
}

void curl_easy_cleanup(CURL*) {}

CURLcode curl_easy_setopt(CURL*, CURLoption option, ...)
{
    va_list args;
    va_start(args, option);
    CURLcode result = CURLE_OK;
    if (option == CURLOPT_PROTOCOLS_STR || option == CURLOPT_REDIR_PROTOCOLS_STR)
        result = CURLE_UNKNOWN_OPTION;
    else if (option == CURLOPT_WRITEFUNCTION)
        writer = va_arg(args, curl_write_callback);
    else if (option == CURLOPT_WRITEDATA)
        writerData = va_arg(args, void*);
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL*)
{
    char body[] = "what file:// gave";
    return writer(body, 1, sizeof body - 1, writerData) == sizeof body - 1 ? CURLE_OK : CURLE_WRITE_ERROR;
}

const char* curl_easy_strerror(CURLcode)
{
    return "stand-in error";
}

} // extern "C"
