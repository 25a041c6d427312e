// The shared services: downloads, the featured-content archive unpacked into
// the private "More/" directory, and the tidying after a crash.
#include "gamehostservices.h"

#include "json.h"
#include "unpacker.h"

#include "eng/atomicfile.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

void logLine(const std::string& line)
{
    std::fprintf(stderr, "pondaria: %s\n", line.c_str());
}

} // namespace

GameHostServices::GameHostServices(const Settings& settings)
    : settings_(settings),
      downloader_({settings.maxDownloadBytes, settings.downloadTimeout,
                   [this](eng::AtomicFile& file, const std::atomic<bool>& cancelled, std::string& error) {
                       return commitDownload(file, cancelled, error);
                   },
                   logLine})
{}

void GameHostServices::showMessageBox(const std::string& title, const std::string& text)
{
    log("message box " + jsonString(title) + ": " + jsonString(text));
}

void GameHostServices::log(const std::string& line)
{
    logLine(line);
}

std::string GameHostServices::resolveUrl(const std::string& featured, const std::string& url)
{
    if (url.empty() || url[0] != '/')
        return url;
    std::string base = featured;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + url;
}

void GameHostServices::startDownload(const std::string& url, const std::string& path)
{
    if (settings_.featuredUrl.empty())
        downloader_.fail(url, "no featured-content address is set");
    else
        downloader_.start(url, resolveUrl(settings_.featuredUrl, url), path);
}

// The featured-content archive replaces "More/" whole, itself included; any
// other download is a plain file. The downloader runs one transfer into a
// target at a time, so two installs never share the staging folders.
bool GameHostServices::commitDownload(eng::AtomicFile& file, const std::atomic<bool>& cancelled, std::string& error)
{
    fs::path more = fs::path(settings_.privateDir()) / "More";
    if (fs::path(file.path()).lexically_normal() != (more / "more.zip").lexically_normal())
        return file.commit();
    if (!file.finish())
        return false;
    UnpackResult r = installArchive(file.tempPath(), more.string(), "more.zip",
                                    {settings_.maxUnpackedBytes, settings_.maxArchiveEntries},
                                    [&cancelled] { return cancelled.load(); });
    for (const std::string& name : r.skipped)
        logLine("unpack: skipped unsafe entry " + jsonString(name));
    if (!r.ok)
        error = "unpacking failed: " + r.error;
    return r.ok;
}

void GameHostServices::tidyAfterCrash(const std::string& privateDir, const std::string& writableDir)
{
    finishInterruptedInstall(privateDir + "More");
    // The folders the host writes files into; only names it makes go.
    for (const std::string& dir : {privateDir, privateDir + "More", writableDir})
        if (!dir.empty())
            eng::AtomicFile::removeTemporaryFiles(dir);
}
