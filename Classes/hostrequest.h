// The game's requests to its host, one type each with its fields, and the
// words they travel under over the message-box channel: a title per channel,
// and on the command channel a word per command. Every word is spelled here
// only; the game writes requests with ToWire, the hosts read them back into
// the same types (host/shared/requestreader.h). A leaf header for the game and
// the hosts alike.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>

namespace Request {

/// The command channel: the word, then the separator and the parameter when
/// the parameter is not empty.
inline constexpr char kCommand[] = "@cmd@";
/// Between a command and its parameter, and before a shared text's extra.
inline constexpr char kSeparator[] = "\x01\x02";

struct ShowAd {
    static constexpr char kWord[] = "show_ad";
    auto Fields() const { return std::tie(); }
};
struct HideAd {
    static constexpr char kWord[] = "hide_ad";
    auto Fields() const { return std::tie(); }
};
struct ShowFullAd {
    static constexpr char kWord[] = "show_fullad";
    auto Fields() const { return std::tie(); }
};
/// The store page of an app.
struct OpenStore {
    static constexpr char kWord[] = "openstore";
    std::string appId;
    auto Fields() const { return std::tie(appId); }
};
/// "board,score".
struct SubmitScore {
    static constexpr char kWord[] = "submit_score";
    std::string board;
    int64_t score;
    auto Fields() const { return std::tie(board, score); }
};
/// The text, then the separator and `more` when `more` is not empty.
struct Share {
    static constexpr char kWord[] = "share";
    std::string text, more;
    auto Fields() const { return std::tie(text, more); }
};
struct ShowLeaderboard {
    static constexpr char kWord[] = "show_leaderboard";
    auto Fields() const { return std::tie(); }
};
/// Leave the app; `prompt` is what the host may ask first ("rate": a review).
struct Exit {
    static constexpr char kWord[] = "exit";
    std::string prompt;
    auto Fields() const { return std::tie(prompt); }
};

/// The page (screen) being shown.
struct AnalyticsPage {
    static constexpr char kChannel[] = "@analytics_page@";
    std::string name;
    auto Fields() const { return std::tie(name); }
};
/// "name,key,value".
struct AnalyticsEvent {
    static constexpr char kChannel[] = "@analytics_event@";
    std::string name, key, value;
    auto Fields() const { return std::tie(name, key, value); }
};
/// "url,path": fetch the address into the local file.
struct Download {
    static constexpr char kChannel[] = "@download@";
    std::string url, path;
    auto Fields() const { return std::tie(url, path); }
};
/// The address.
struct CancelDownload {
    static constexpr char kChannel[] = "@cancel_download@";
    std::string url;
    auto Fields() const { return std::tie(url); }
};

/// True for the requests of the command channel.
template <class R, class = void>
struct IsCommand : std::false_type {};
template <class R>
struct IsCommand<R, std::void_t<decltype(R::kWord)>> : std::true_type {};

/// Requests of one type are equal when their fields are.
template <class R>
auto operator==(const R& a, const R& b) -> decltype(a.Fields() == b.Fields())
{
    return a.Fields() == b.Fields();
}

} // namespace Request

using HostRequest =
    std::variant<Request::ShowAd, Request::HideAd, Request::ShowFullAd, Request::OpenStore, Request::SubmitScore,
                 Request::Share, Request::ShowLeaderboard, Request::Exit, Request::AnalyticsPage,
                 Request::AnalyticsEvent, Request::Download, Request::CancelDownload>;

/// A request as the message-box channel carries it.
struct WireMessage {
    std::string title, text;
};

/// The request in the channel's exact bytes.
WireMessage ToWire(const HostRequest& request);
