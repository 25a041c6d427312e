// Requests written in the channel's exact bytes.
#include "hostrequest.h"

namespace {

// `head`, then the separator and `tail` when `tail` is not empty.
std::string Joined(const std::string& head, const std::string& tail)
{
    return tail.empty() ? head : head + request::kSeparator + tail;
}

// A command's parameter, or a channel's whole text.
template <class R>
std::string Param(const R&)
{
    static_assert(std::is_empty_v<R>, "a request with fields writes them");
    return {};
}
std::string Param(const request::OpenStore& r)
{
    return r.appId;
}
std::string Param(const request::SubmitScore& r)
{
    return r.board + "," + std::to_string(r.score);
}
std::string Param(const request::Share& r)
{
    return Joined(r.text, r.more);
}
std::string Param(const request::Exit& r)
{
    return r.prompt;
}
std::string Param(const request::AnalyticsPage& r)
{
    return r.name;
}
std::string Param(const request::AnalyticsEvent& r)
{
    return r.name + "," + r.key + "," + r.value;
}
std::string Param(const request::Download& r)
{
    return r.url + "," + r.path;
}
std::string Param(const request::CancelDownload& r)
{
    return r.url;
}

template <class R>
WireMessage Written(const R& r)
{
    if constexpr (request::IsCommand<R>::value)
        return {request::kCommand, Joined(R::kWord, Param(r))};
    else
        return {R::kChannel, Param(r)};
}

} // namespace

WireMessage ToWire(const HostRequest& request)
{
    return std::visit([](const auto& r) { return Written(r); }, request);
}
