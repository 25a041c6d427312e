// The downloader over a libcurl that cannot limit schemes (a stand-in built
// beside this test): the download is refused before anything is fetched.
#include <gtest/gtest.h>

#include "downloader.h"
#include "tempdir.h"

#include <chrono>
#include <filesystem>
#include <future>

namespace {

TEST(DownloaderOverAnOldLibcurl, RefusesWhatItCannotLimitToTheWeb)
{
    TempDir dir;
    std::promise<std::string> ended;
    DownloadOptions options;
    options.log = [&](const std::string& line) {
        if (line.find(" failed") != std::string::npos || line.find(" done") != std::string::npos)
            ended.set_value(line);
    };
    Downloader downloader(options);
    downloader.start("/copy", "file:///etc/hostname", dir.file("copy"));
    std::future<std::string> end = ended.get_future();
    ASSERT_EQ(end.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the download never ended";
    EXPECT_NE(end.get().find("cannot limit downloads to http and https"), std::string::npos);
    // The report is queued just after the log line.
    std::vector<DownloadReport> reports;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         reports.empty() && std::chrono::steady_clock::now() < deadline;)
        reports = downloader.takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, DownloadReport::Complete);
    EXPECT_EQ(reports[0].value, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("copy")));
}

} // namespace
