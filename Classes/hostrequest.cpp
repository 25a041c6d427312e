// Requests written in the channel's exact bytes.
#include "hostrequest.h"

namespace {

// `head`, then the separator and `tail` when `tail` is not empty.
std::string Joined(const std::string& head, const std::string& tail)
{
    return tail.empty() ? head : head + Request::kSeparator + tail;
}

// A command's parameter, or a channel's whole text.
template <class R>
std::string Param(const R&)
{
    static_assert(std::is_empty_v<R>, "a request with fields writes them");
    return {};
}
std::string Param(const Request::OpenStore& r)
{
    return r.appId;
}
std::string Param(const Request::SubmitScore& r)
{
    return r.board + "," + std::to_string(r.score);
}
std::string Param(const Request::Share& r)
{
    return Joined(r.text, r.more);
}
std::string Param(const Request::Exit& r)
{
    return r.prompt;
}
std::string Param(const Request::AnalyticsPage& r)
{
    return r.name;
}
std::string Param(const Request::AnalyticsEvent& r)
{
    return r.name + "," + r.key + "," + r.value;
}
std::string Param(const Request::Download& r)
{
    return r.url + "," + r.path;
}
std::string Param(const Request::CancelDownload& r)
{
    return r.url;
}

template <class R>
WireMessage Written(const R& r)
{
    if constexpr (Request::IsCommand<R>::value)
        return {Request::kCommand, Joined(R::kWord, Param(r))};
    else
        return {R::kChannel, Param(r)};
}

} // namespace

WireMessage ToWire(const HostRequest& request)
{
    return std::visit([](const auto& r) { return Written(r); }, request);
}
