// The host channel: the exact titles and bytes the game sends, and the
// native entry points that carry the host's calls in.
#include <gtest/gtest.h>

#include "downloadmgr.h"
#include "enviroment.h"
#include "host_capture.h"
#include "hostbridge.h"
#include "messagemgr.h"
#include "nativebridge.h"
#include "tempdir.h"

namespace {

// The title marks a command; the bytes 1 and 2 part its name from the parameter, and without a
// parameter they are left out.
TEST(HostBridge, CommandsAndTheirExactBytes)
{
    struct Case {
        std::string command, param, text;
    };
    // The submit_score text is split into two literals on purpose: in one piece, the escape \x02
    // would take in the "b" of "board" as another hex digit.
    const Case cases[] = {
        {"hide_ad", "", "hide_ad"},
        {"exit", "rate", {'e', 'x', 'i', 't', '\x01', '\x02', 'r', 'a', 't', 'e'}}, // the ten bytes
        {"submit_score", "board.a,17",
         "submit_score\x01\x02"
         "board.a,17"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the list holds just that case's message.
        HostCapture host;
        SendHostCommand(c.command, c.param);
        EXPECT_EQ(host.sent, (std::vector<HostMessage>{{"@cmd@", c.text}})) << c.command;
    }
}

TEST(HostBridge, ShareTextAndItsOptionalTail)
{
    // Covers the wording for 12, 0 and 1, as only 1 takes the singular, and the tail, which brings
    // its own separator only when there is one.
    HostCapture host;
    ShareScore(12, "");
    ShareScore(0, "tail");
    ShareScore(1, "");
    EXPECT_EQ(host.sent, (std::vector<HostMessage>{
                             {"@cmd@", "share\x01\x02I have beaten 12 frogs, could you beat me?"},
                             {"@cmd@", "share\x01\x02I have beaten 0 frogs, could you beat me?\x01\x02tail"},
                             {"@cmd@", "share\x01\x02I have beaten 1 frog, could you beat me?"},
                         }));
}

TEST(HostBridge, AdvertisementsAndAnalytics)
{
    // Switching advertisements on or off goes out as an ordinary command. Page and event reports
    // use titles of their own, and an event's three fields are joined by commas with the last one
    // passed on as it is.
    HostCapture host;
    AdCtrlProxy::Instance()->Enable(true);
    AdCtrlProxy::Instance()->Enable(false);
    AdCtrlProxy::Instance()->ShowFullAD();
    Analytics::Page("mode");
    Analytics::Event("StartGame", 3, "com.other");
    Analytics::Event("Play", "2-2", "Score=5|HighScore=9");
    EXPECT_EQ(host.sent, (std::vector<HostMessage>{
                             {"@cmd@", "show_ad"},
                             {"@cmd@", "hide_ad"},
                             {"@cmd@", "show_fullad"},
                             {"@analytics_page@", "mode"},
                             {"@analytics_event@", "StartGame,3,com.other"},
                             {"@analytics_event@", "Play,2-2,Score=5|HighScore=9"},
                         }));
}

// Logs each message as "id/value/text", so one string comparison checks the three arguments
// together.
class Listener : public CMessageNotify {
public:
    void OnMessage(int id, int value, const std::string& text) override
    {
        got.push_back(std::to_string(id) + "/" + std::to_string(value) + "/" + text);
    }
    std::vector<std::string> got;
};

TEST(HostBridge, MessagesReachListenersByFilter)
{
    nativeOnMessage(1, 2, "nobody listens"); // must simply do nothing
    Listener all, only5;
    // Filter 0 takes every id, while 5 takes only messages with that id, so "six" reaches just the
    // first listener.
    CMessageMgr::Instance()->AddListener(&all, 0);
    CMessageMgr::Instance()->AddListener(&only5, 5);
    nativeOnMessage(5, -1, "five");
    nativeOnMessage(6, 0, "six");
    // A null text drops the message: neither list has an entry for it, although both filters would
    // match.
    nativeOnMessage(5, 0, nullptr);
    // The listeners live on this stack and the manager outlives them, so they have to be removed
    // before the test ends.
    CMessageMgr::Instance()->RemoveListener(&all);
    CMessageMgr::Instance()->RemoveListener(&only5);
    EXPECT_EQ(all.got, (std::vector<std::string>{"5/-1/five", "6/0/six"}));
    EXPECT_EQ(only5.got, (std::vector<std::string>{"5/-1/five"}));
}

TEST(HostBridge, EnvironmentNeedsAllThreeStrings)
{
    const TempDir dir;
    // A complete call comes first, so the refused ones below have known values they could spoil.
    nativeSetEnviroment(dir.path().c_str(), "org.pond", "u1");
    // The storage directory is the given path followed by the package name and a slash.
    const std::string self = dir.file("org.pond/");
    EXPECT_EQ(CEnviroment::Instance()->GetSelfStorageDir(), self);
    EXPECT_EQ(CEnviroment::Instance()->GetAppID(), "org.pond") << "the package name is the app id";
    // Each call leaves out a different one of the three strings. A refused call changes nothing,
    // not even the parts it did supply, so "/elsewhere" and "u2" never show up.
    nativeSetEnviroment("/elsewhere", nullptr, "u2");
    nativeSetEnviroment(nullptr, "x", "u2");
    nativeSetEnviroment("/elsewhere", "x", nullptr);
    EXPECT_EQ(CEnviroment::Instance()->GetSelfStorageDir(), self);
    EXPECT_EQ(CEnviroment::Instance()->GetUserID(), "u1");
}

// Logs progress as "p" and completion as "r" after the address, keeping both kinds in one list so
// their order is checked too.
class Reports : public DownloadCallback {
public:
    void OnDownloadProgress(const std::string& url, int p) override { got.push_back(url + " p" + std::to_string(p)); }
    void OnDownloadComplete(const std::string& url, int r) override { got.push_back(url + " r" + std::to_string(r)); }
    std::vector<std::string> got;
};

TEST(HostBridge, DownloadReportsGoThroughTheEntryPoints)
{
    HostCapture host;
    Reports r;
    // The callback is registered for one address, and it has to be there before the reports come
    // in.
    CDownloadMgr::Instance()->AddCallBack(&r, "http://h/bridge");
    CDownloadMgr::Instance()->Download("http://h/bridge", "/tmp/b");
    nativeOnDownloadProgress("http://h/bridge", 40);
    // Reports with a null address are ignored, both progress and completion.
    nativeOnDownloadProgress(nullptr, 50);
    nativeOnDownloadComplete(nullptr, 1);
    // The 7 given here arrives as 0, so listeners don't get the host's number as it was sent.
    nativeOnDownloadComplete("http://h/bridge", 7);
    // The manager is shared and r is local, so it is taken off the list before it goes out of
    // scope.
    CDownloadMgr::Instance()->DelCallBack(&r);
    EXPECT_EQ(r.got, (std::vector<std::string>{"http://h/bridge p40", "http://h/bridge r0"}));
}

} // namespace
