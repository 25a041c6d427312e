// The door between game and host: every request the game writes is exactly
// the bytes its channel gives, and the hosts read those bytes back into the
// same request; what is no request reads as what it is.
#include <gtest/gtest.h>

#include "requestreader.h"

namespace {

const std::string kPrivate = "/data/org.pond/";

std::string Shown(const WireMessage& wire)
{
    return wire.title + " | " + wire.text;
}

TEST(RequestReader, EveryRequestIsItsExactBytesAndReadsBackEqual)
{
    const struct {
        HostRequest request;
        std::string title, text;
    } cases[] = {
        {Request::ShowAd{}, "@cmd@", "show_ad"},
        {Request::HideAd{}, "@cmd@", "hide_ad"}, // no separator without a parameter
        {Request::ShowFullAd{}, "@cmd@", "show_fullad"},
        {Request::OpenStore{"org.pond"}, "@cmd@", "openstore\x01\x02org.pond"},
        {Request::SubmitScore{"board.a,b", 17}, "@cmd@",
         "submit_score\x01\x02"
         "board.a,b,17"},
        {Request::SubmitScore{"board.a", -3}, "@cmd@",
         "submit_score\x01\x02"
         "board.a,-3"},
        {Request::Share{"I have beaten 2 frogs, could you beat me?", ""}, "@cmd@",
         "share\x01\x02I have beaten 2 frogs, could you beat me?"},
        {Request::Share{"text", "tail"}, "@cmd@", "share\x01\x02text\x01\x02tail"},
        {Request::Share{"", ""}, "@cmd@", "share"},
        {Request::ShowLeaderboard{}, "@cmd@", "show_leaderboard"},
        {Request::Exit{"rate"}, "@cmd@", {'e', 'x', 'i', 't', '\x01', '\x02', 'r', 'a', 't', 'e'}},
        {Request::AnalyticsPage{"mode"}, "@analytics_page@", "mode"},
        {Request::AnalyticsEvent{"StartGame", "3", "org.x,y"}, "@analytics_event@", "StartGame,3,org.x,y"},
        {Request::AnalyticsEvent{"Play", "2-2", "Score=5|HighScore=9"}, "@analytics_event@",
         "Play,2-2,Score=5|HighScore=9"},
        {Request::Download{"http://h/s.php?app=a,b", kPrivate + "More/more.zip"}, "@download@",
         "http://h/s.php?app=a,b," + kPrivate + "More/more.zip"},
        {Request::CancelDownload{"http://h/s.php"}, "@cancel_download@", "http://h/s.php"},
    };
    for (const auto& c : cases) {
        const WireMessage wire = ToWire(c.request);
        EXPECT_EQ(Shown(wire), c.title + " | " + c.text);
        const ReadMessage read = readMessage(wire.title, wire.text, kPrivate);
        const HostRequest* back = std::get_if<HostRequest>(&read);
        ASSERT_NE(back, nullptr) << Shown(wire);
        EXPECT_TRUE(*back == c.request) << Shown(wire) << " reads back as request " << back->index();
    }
}

TEST(RequestReader, CommandsReadTheirParameterAsTheyWereMeant)
{
    const struct {
        std::string text;
        HostRequest request;
    } cases[] = {
        {"hide_ad\x01\x02ignored", Request::HideAd{}}, // a command without fields takes no parameter
        {"openstore", Request::OpenStore{""}},         // refused later, by the host
        {"exit", Request::Exit{""}},
        {"share\x01\x02\x01\x02tail", Request::Share{"", "tail"}},
        {"submit_score\x01\x02"
         "b,9223372036854775807",
         Request::SubmitScore{"b", INT64_MAX}},
    };
    for (const auto& c : cases) {
        const ReadMessage read = readMessage("@cmd@", c.text, kPrivate);
        const HostRequest* back = std::get_if<HostRequest>(&read);
        ASSERT_NE(back, nullptr) << c.text;
        EXPECT_TRUE(*back == c.request) << c.text;
    }
}

TEST(RequestReader, WhatIsNoRequestReadsAsWhatItIs)
{
    const auto unknown = std::get<Request::UnknownCommand>(readMessage("@cmd@", "dance\x01\x02slow", kPrivate));
    EXPECT_EQ(unknown.word + "/" + unknown.param, "dance/slow");
    EXPECT_EQ(std::get<Request::UnknownCommand>(readMessage("@cmd@", "", kPrivate)).word, "");
    const auto plain = std::get<Request::PlainMessage>(readMessage("Hello", "a dialog", kPrivate));
    EXPECT_EQ(plain.title + "/" + plain.text, "Hello/a dialog");
    const struct {
        std::string title, text, what, unread;
    } unreadable[] = {
        {"@cmd@",
         "submit_score\x01\x02"
         "b,x7",
         "submit_score", "b,x7"},
        {"@cmd@",
         "submit_score\x01\x02"
         "b7",
         "submit_score", "b7"},
        {"@cmd@",
         "submit_score\x01\x02"
         "b,9223372036854775808",
         "submit_score", "b,9223372036854775808"},
        {"@analytics_event@", "Play,no value", "@analytics_event@", "Play,no value"},
    };
    for (const auto& c : unreadable) {
        const ReadMessage read = readMessage(c.title, c.text, kPrivate);
        ASSERT_TRUE(std::holds_alternative<Request::Unreadable>(read)) << c.text;
        const auto& u = std::get<Request::Unreadable>(read);
        EXPECT_EQ(u.what + " | " + u.text, c.what + " | " + c.unread);
    }
}

// A download splits at the comma before the private directory; with no safe
// file inside it the path is empty, the address what stands before the last comma.
TEST(RequestReader, DownloadsReadTheirTargetInsideThePrivateDirectory)
{
    const struct {
        std::string text, url, path;
    } cases[] = {
        {"http://h/a," + kPrivate + "," + kPrivate + "f", "http://h/a," + kPrivate, kPrivate + "f"},
        {"http://h/no-path", "http://h/no-path", ""},
        {"http://h/a,More/more.zip", "http://h/a", ""},
        {"http://h/a,/etc/passwd", "http://h/a", ""},
        {"http://h/a," + kPrivate + "../escape", "http://h/a", ""},
        {"http://h/a," + kPrivate, "http://h/a", ""},
    };
    for (const auto& c : cases) {
        auto download = readAs<Request::Download>("@download@", c.text, kPrivate);
        ASSERT_TRUE(download.has_value()) << c.text;
        EXPECT_EQ(download->url + " | " + download->path, c.url + " | " + c.path);
    }
    EXPECT_FALSE(readAs<Request::Download>("@cancel_download@", "http://h/a", kPrivate).has_value());
}

} // namespace
