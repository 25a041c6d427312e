// The words the game and its hosts share over the message-box channel: the
// titles of what the game sends, and the separator inside a text. A leaf
// header for the game and the hosts alike.
#pragma once

namespace HostWords {

/// A command word, then the separator and its parameter when there is one.
inline constexpr char kCommand[] = "@cmd@";
inline constexpr char kAnalyticsPage[] = "@analytics_page@";
/// "name,key,value".
inline constexpr char kAnalyticsEvent[] = "@analytics_event@";
/// "address,target path".
inline constexpr char kDownload[] = "@download@";
/// The address.
inline constexpr char kCancelDownload[] = "@cancel_download@";
/// Between a command and its parameter, and before a shared text's extra.
inline constexpr char kSeparator[] = "\x01\x02";

} // namespace HostWords
