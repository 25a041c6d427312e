// The hosts' reading of the game's requests: every (title, text) pair the game
// hands to the message-box facility, read back into the request it was written
// from, or into what else it is.
#pragma once

#include "hostrequest.h"

#include <optional>

namespace Request {

/// A word on the command channel that no command has.
struct UnknownCommand {
    std::string word, param;
};
/// A request whose text does not hold its fields; `what` is its word or channel.
struct Unreadable {
    std::string what, text;
};
/// A title of no channel: a message for the player.
struct PlainMessage {
    std::string title, text;
};

} // namespace Request

using ReadMessage = std::variant<HostRequest, Request::UnknownCommand, Request::Unreadable, Request::PlainMessage>;

/// The message as the hosts read it. The game's download targets lie in
/// `privateDir` (ends in "/"), and its addresses may hold commas of their own,
/// so a download splits at the comma before `privateDir`; when no safe file
/// inside it follows, the download reads with an empty path, its address
/// being the text before the last comma.
ReadMessage readMessage(const std::string& title, const std::string& text, const std::string& privateDir);

/// The message when it reads as a request of type R. Only downloads read
/// differently for another `privateDir`.
template <class R>
std::optional<R> readAs(const std::string& title, const std::string& text, const std::string& privateDir)
{
    const ReadMessage message = readMessage(title, text, privateDir);
    const HostRequest* request = std::get_if<HostRequest>(&message);
    const R* read = request ? std::get_if<R>(request) : nullptr;
    return read ? std::optional<R>(*read) : std::nullopt;
}
