// The shared download queue over a transport the test runs by hand: which
// transfers begin when, what each reports, and what reaches the target.
#include <gtest/gtest.h>

#include "downloader.h"
#include "tempdir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

// Beside the report's own type, where the library's comparisons look.
static bool operator==(const DownloadReport& a, const DownloadReport& b)
{
    return a.kind == b.kind && a.url == b.url && a.value == b.value;
}

namespace {

// Holds every transfer handed to it until the test ends it.
struct HandTransport : DownloadTransport {
    std::vector<DownloadTransfer*> running;
    std::vector<std::string> begun, aborted;

    void fetch(DownloadTransfer& t) override
    {
        running.push_back(&t);
        begun.push_back(t.fetchUrl());
    }
    void abort(DownloadTransfer& t) override
    {
        aborted.push_back(t.fetchUrl());
        take(t).finish(false, {});
    }
    void release(DownloadTransfer&) override {}

    DownloadTransfer& take(DownloadTransfer& t)
    {
        running.erase(std::find(running.begin(), running.end(), &t));
        return t;
    }
    // The oldest running transfer receives `body` whole.
    void deliver(const std::string& body)
    {
        DownloadTransfer& t = take(*running.front());
        std::string error;
        bool fetched = t.open(error) && t.write(body.data(), body.size());
        t.finish(fetched, error);
    }
};

class DownloaderTest : public ::testing::Test {
protected:
    DownloaderTest()
    {
        auto transport = std::make_unique<HandTransport>();
        hand_ = transport.get();
        DownloadOptions options;
        options.maxBytes = 8;
        options.log = [this](const std::string& line) { log_.push_back(line); };
        downloader_ = std::make_unique<Downloader>(options, std::move(transport));
    }

    std::string read(const std::string& name)
    {
        std::ifstream in(dir_.file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TempDir dir_;
    std::vector<std::string> log_;
    HandTransport* hand_ = nullptr;
    std::unique_ptr<Downloader> downloader_;
};

TEST_F(DownloaderTest, TransfersIntoOneTargetRunOneAfterTheOtherInTheOrderTheyStarted)
{
    downloader_->start("a", "fetch-a", dir_.file("one"));
    downloader_->start("b", "fetch-b", dir_.file("sub/../one"));
    downloader_->start("c", "fetch-c", dir_.file("other"));
    EXPECT_EQ(hand_->begun, (std::vector<std::string>{"fetch-a", "fetch-c"}));
    hand_->deliver("first");
    EXPECT_EQ(downloader_->takeReports(), (std::vector<DownloadReport>{{DownloadReport::Complete, "a", 1}}));
    EXPECT_EQ(hand_->begun.back(), "fetch-b");
    EXPECT_EQ(read("one"), "first");
    hand_->deliver("other");
    hand_->deliver("second");
    EXPECT_EQ(downloader_->takeReports(),
              (std::vector<DownloadReport>{{DownloadReport::Complete, "c", 1}, {DownloadReport::Complete, "b", 1}}));
    EXPECT_EQ(read("one"), "second");
}

TEST_F(DownloaderTest, ACancelDropsWhatWasReportedAndAWaitingTransferNeverBegins)
{
    downloader_->start("a", "fetch-a", dir_.file("one"));
    downloader_->start("b", "fetch-b", dir_.file("one"));
    hand_->running.front()->progress(1, 4);
    downloader_->cancel("b");
    downloader_->cancel("a");
    EXPECT_EQ(hand_->aborted, std::vector<std::string>{"fetch-a"});
    EXPECT_EQ(hand_->begun, std::vector<std::string>{"fetch-a"});
    EXPECT_TRUE(downloader_->takeReports().empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("one")));
    EXPECT_EQ(log_, (std::vector<std::string>{"download: b cancelled", "download: a cancelled"}));
}

TEST_F(DownloaderTest, ReportsProgressOnChangeAndFailsPastTheCapLeavingTheTargetAsItWas)
{
    std::ofstream(dir_.file("one")) << "old";
    downloader_->start("a", "fetch-a", dir_.file("one"));
    DownloadTransfer& t = *hand_->running.front();
    t.progress(1, 4);
    t.progress(1, 4);
    t.progress(5, 0); // of an unknown whole
    hand_->deliver("nine bytes");
    EXPECT_EQ(downloader_->takeReports(),
              (std::vector<DownloadReport>{{DownloadReport::Progress, "a", 25}, {DownloadReport::Complete, "a", 0}}));
    EXPECT_EQ(log_.back(), "download: a failed: larger than 8 bytes");
    EXPECT_EQ(read("one"), "old");
}

TEST_F(DownloaderTest, ASecondStartOfARunningAddressIsIgnoredAndAnEmptyPathFailsAtOnce)
{
    downloader_->start("a", "fetch-a", dir_.file("one"));
    downloader_->start("a", "fetch-again", dir_.file("two"));
    downloader_->start("b", "fetch-b", "");
    EXPECT_EQ(hand_->begun, std::vector<std::string>{"fetch-a"});
    EXPECT_EQ(downloader_->takeReports(), (std::vector<DownloadReport>{{DownloadReport::Complete, "b", 0}}));
    EXPECT_EQ(log_,
              (std::vector<std::string>{"download: already fetching a", "download: b failed: no local path given"}));
}

} // namespace
