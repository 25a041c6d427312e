// The game's requests read back from the channel's bytes, the one reader of
// every host.
#include "requestreader.h"

#include "numbers.h"
#include "unpacker.h"

#include <climits>
#include <utility>

namespace {

const std::string kSeparator = Request::kSeparator;

// The text before the first separator, and the text after it ("" when there is none).
std::pair<std::string, std::string> splitAtSeparator(const std::string& text)
{
    const auto at = text.find(kSeparator);
    if (at == std::string::npos)
        return {text, ""};
    return {text.substr(0, at), text.substr(at + kSeparator.size())};
}

template <class R>
std::string keyOf()
{
    if constexpr (Request::IsCommand<R>::value)
        return R::kWord;
    else
        return R::kChannel;
}

// Each request's fields from its command's parameter or its channel's text;
// false when they are not there.
struct FieldReader {
    const std::string& privateDir;

    template <class R>
    bool operator()(const std::string&, R&) const
    {
        static_assert(std::is_empty_v<R>, "a request with fields reads them");
        return true; // a parameter is no part of it
    }
    bool operator()(const std::string& param, Request::OpenStore& r) const
    {
        r.appId = param;
        return true;
    }
    // "board,score", split at the last comma.
    bool operator()(const std::string& param, Request::SubmitScore& r) const
    {
        const auto comma = param.rfind(',');
        if (comma == std::string::npos || !parseInt(param.substr(comma + 1), INT64_MIN, INT64_MAX, r.score))
            return false;
        r.board = param.substr(0, comma);
        return true;
    }
    bool operator()(const std::string& param, Request::Share& r) const
    {
        std::tie(r.text, r.more) = splitAtSeparator(param);
        return true;
    }
    bool operator()(const std::string& param, Request::Exit& r) const
    {
        r.prompt = param;
        return true;
    }
    bool operator()(const std::string& text, Request::AnalyticsPage& r) const
    {
        r.name = text;
        return true;
    }
    // Split at the first two commas: a value may hold commas of its own.
    bool operator()(const std::string& text, Request::AnalyticsEvent& r) const
    {
        const auto first = text.find(',');
        const auto second = first == std::string::npos ? first : text.find(',', first + 1);
        if (second == std::string::npos)
            return false;
        r = {text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
        return true;
    }
    bool operator()(const std::string& text, Request::Download& r) const
    {
        const auto joint = text.rfind("," + privateDir);
        if (joint != std::string::npos && isSafeEntryName(text.substr(joint + 1 + privateDir.size()))) {
            r = {text.substr(0, joint), text.substr(joint + 1)};
        } else {
            r = {text.substr(0, text.rfind(',')), ""};
        }
        return true;
    }
    bool operator()(const std::string& text, Request::CancelDownload& r) const
    {
        r.url = text;
        return true;
    }
};

template <class R>
ReadMessage readFields(const std::string& text, const FieldReader& fields)
{
    R request{};
    if (!fields(text, request))
        return Request::Unreadable{keyOf<R>(), text};
    return HostRequest(std::move(request));
}

// The request among those on the command channel (or among the others) whose
// word (or channel) is `key`; nothing when none is.
template <class... R>
std::optional<ReadMessage> readKeyed(bool command, const std::string& key, const std::string& text,
                                     const FieldReader& fields, std::variant<R...>*)
{
    std::optional<ReadMessage> read;
    const auto tryType = [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        if (Request::IsCommand<T>::value == command && key == keyOf<T>())
            read = readFields<T>(text, fields);
        return read.has_value();
    };
    (tryType(static_cast<R*>(nullptr)) || ...);
    return read;
}

} // namespace

ReadMessage readMessage(const std::string& title, const std::string& text, const std::string& privateDir)
{
    const FieldReader fields{privateDir};
    constexpr HostRequest* kAnyRequest = nullptr;
    if (title == Request::kCommand) {
        const auto [word, param] = splitAtSeparator(text);
        return readKeyed(true, word, param, fields, kAnyRequest).value_or(Request::UnknownCommand{word, param});
    }
    return readKeyed(false, title, text, fields, kAnyRequest).value_or(Request::PlainMessage{title, text});
}
