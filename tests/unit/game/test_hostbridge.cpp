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

// Each request's exact bytes are held in tests/unit/host/test_requestreader.cpp;
// here they reach the message-box facility as they are, in order.
TEST(HostBridge, RequestsReachTheMessageBoxInTheirExactBytes)
{
    HostCapture host;
    SendToHost(Request::Exit{"rate"});
    SendToHost(Request::Share{ShareSentence(1), ""});
    SendToHost(Request::AnalyticsPage{"mode"});
    EXPECT_EQ(host.sent, (std::vector<HostMessage>{
                             {"@cmd@", {'e', 'x', 'i', 't', '\x01', '\x02', 'r', 'a', 't', 'e'}}, // the ten bytes
                             {"@cmd@", "share\x01\x02I have beaten 1 frog, could you beat me?"},
                             {"@analytics_page@", "mode"},
                         }));
}

TEST(HostBridge, ShareSentenceCountsFrogs)
{
    EXPECT_EQ(ShareSentence(12), "I have beaten 12 frogs, could you beat me?");
    EXPECT_EQ(ShareSentence(1), "I have beaten 1 frog, could you beat me?");
    EXPECT_EQ(ShareSentence(0), "I have beaten 0 frogs, could you beat me?");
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

class Reports : public DownloadCallback {
public:
    void OnDownloadProgress(const std::string& url, int p) override { got.push_back(url + " p" + std::to_string(p)); }
    void OnDownloadComplete(const std::string& url, DownloadResult r) override
    {
        got.push_back(url + " r" + std::to_string(int(r)));
    }
    std::vector<std::string> got;
};

TEST(HostBridge, DownloadReportsGoThroughTheEntryPoints)
{
    HostCapture host;
    Reports r;
    CDownloadMgr::Instance()->AddCallBack(&r, "http://h/bridge");
    CDownloadMgr::Instance()->Download("http://h/bridge", "/tmp/b");
    nativeOnDownloadProgress("http://h/bridge", 40);
    nativeOnDownloadProgress(nullptr, 50);
    nativeOnDownloadComplete(nullptr, HostDownloadStatus::Succeeded);
    nativeOnDownloadComplete("http://h/bridge", HostDownloadStatus(7)); // any number but Failed's succeeds
    nativeOnDownloadComplete("http://h/bridge", HostDownloadStatus::Failed);
    CDownloadMgr::Instance()->DelCallBack(&r);
    EXPECT_EQ(r.got, (std::vector<std::string>{"http://h/bridge p40", "http://h/bridge r0", "http://h/bridge r1"}));
}

} // namespace
