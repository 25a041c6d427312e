// The download manager: one request per pending address, reports passed on
// per address, cancel reported before it is sent.
#include <gtest/gtest.h>

#include "downloadmgr.h"
#include "host_capture.h"

namespace {

// Global, as the host handler below is a lambda without captures. Listeners and host share the
// list, which lets a test check the order between them.
std::vector<std::string> events; // listener reports and host messages, in order

class Reports : public DownloadCallback {
public:
    explicit Reports(std::string name) : Name_(std::move(name)) {}
    void OnDownloadProgress(const std::string& url, int p) override { Log(url + " p" + std::to_string(p)); }
    void OnDownloadComplete(const std::string& url, DownloadResult r) override
    {
        Log(url + " r" + std::to_string(int(r))); // 0 succeeded, 1 failed, 2 cancelled
    }

private:
    void Log(const std::string& what) { events.push_back(Name_ + ":" + what); }
    std::string Name_;
};

class DownloadMgrTest : public ::testing::Test {
protected:
    DownloadMgrTest()
    {
        events.clear();
        // Title and text are joined, so a request reads "@download@u1,/s/More/more.zip".
        eng::setMessageBoxHandler([](const std::string& t, const std::string& x) { events.push_back(t + x); });
    }
    // The manager outlives the fixture while a and b are its members, so they must be taken off
    // before they die. The second call for a covers a double registration left by a test that
    // stopped early.
    ~DownloadMgrTest() override
    {
        eng::setMessageBoxHandler(nullptr);
        mgr->DelCallBack(&a);
        mgr->DelCallBack(&a);
        mgr->DelCallBack(&b);
    }

    CDownloadMgr* mgr = CDownloadMgr::Instance();
    Reports a{"a"}, b{"b"};
};

// The repeated request returns true though nothing is sent, and its other path is ignored. Success
// and failure both end the pending state.
TEST_F(DownloadMgrTest, PendingAddressIsRequestedOnceUntilItCompletes)
{
    EXPECT_TRUE(mgr->Download("u1", "/s/More/more.zip"));
    EXPECT_TRUE(mgr->Download("u1", "/other/path"));
    mgr->OnComplete("u1", true);
    EXPECT_TRUE(mgr->Download("u1", "/s/again"));
    mgr->OnComplete("u1", false);
    EXPECT_EQ(events, (std::vector<std::string>{"@download@u1,/s/More/more.zip", "@download@u1,/s/again"}));
}

TEST_F(DownloadMgrTest, CompletionResultsReachOnlyThatAddressesListeners)
{
    mgr->AddCallBack(&a, "u2");
    mgr->AddCallBack(&b, "u3");
    // The empty address is no wildcard: b hears nothing about u2, nor the progress reported for ""
    // itself.
    mgr->AddCallBack(&b, "");
    mgr->Download("u2", "f");
    events.clear();
    mgr->OnProgress("u2", 30);
    mgr->OnComplete("u2", false);
    mgr->OnComplete("u2", true); // not pending any more: listeners still hear it
    mgr->OnProgress("", 1);
    EXPECT_EQ(events, (std::vector<std::string>{"a:u2 p30", "a:u2 r1", "a:u2 r0"}));
}

TEST_F(DownloadMgrTest, CancelReportsTwoThenSendsTheCancel)
{
    mgr->AddCallBack(&a, "u4");
    mgr->CancelDownload("u4"); // not pending: nothing at all
    EXPECT_TRUE(events.empty());
    mgr->Download("u4", "f");
    events.clear();
    mgr->CancelDownload("u4");
    // The first cancel ended the pending state, so this one adds no event.
    mgr->CancelDownload("u4");
    EXPECT_EQ(events, (std::vector<std::string>{"a:u4 r2", "@cancel_download@u4"}));
    mgr->Download("u4", "f");
    EXPECT_EQ(events.back(), "@download@u4,f") << "a cancelled address can be requested again";
    // Leaves u4 not pending in the shared manager.
    mgr->OnComplete("u4", true);
}

TEST_F(DownloadMgrTest, DuplicateListenerHearsTwiceUntilOneIsRemoved)
{
    mgr->AddCallBack(&a, "u5");
    mgr->AddCallBack(&a, "u5");
    mgr->AddCallBack(&a, "u6");
    mgr->OnProgress("u5", 1);
    // Takes away one of the two registrations, so the next progress is heard once.
    mgr->DelCallBack(&a, "u5");
    mgr->OnProgress("u5", 2);
    mgr->DelCallBack(&a); // the last of u5 and the one of u6
    mgr->OnProgress("u5", 3);
    mgr->OnProgress("u6", 3);
    mgr->AddCallBack(&b, "u7");
    // Removal by address alone drops the listener without naming it.
    mgr->DelCallBack("u7");
    mgr->OnProgress("u7", 4);
    EXPECT_EQ(events, (std::vector<std::string>{"a:u5 p1", "a:u5 p1", "a:u5 p2"}));
}

} // namespace
