// Desktop services: SDL dialogs and clipboard, libcurl downloads, the
// featured-content archive unpacked into the private "More/" directory.
#include "desktopservices.h"

#include "json.h"
#include "unpacker.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

namespace {

// Carries the game's requests out to the desktop. Message boxes and the clipboard go through SDL,
// and only when the host is windowed; otherwise a message box is just logged. Downloads go to the
// downloader, which calls back into unpackIfFeatured, where the target path decides whether the
// fetched file is an archive to unpack.
void logLine(const std::string& line) { std::fprintf(stderr, "pondaria: %s\n", line.c_str()); }

} // namespace

// The callback captures `this`, so the object must stay at its address for as long as the
// downloader can call it.
DesktopServices::DesktopServices(const Settings& settings, bool windowed)
    : settings_(settings), dialogs_(windowed ? std::make_unique<AsyncDialogs>() : nullptr),
      downloader_({settings.maxDownloadBytes, settings.downloadTimeout,
                   [this](const std::string& temp, const std::string& target, std::string& error) {
                       return unpackIfFeatured(temp, target, error);
                   },
                   logLine}) {}

void DesktopServices::showMessageBox(const std::string& title, const std::string& text) {
    log("message box " + jsonString(title) + ": " + jsonString(text));
    if (dialogs_) dialogs_->show(title, text);
}

void DesktopServices::setClipboard(const std::string& text) {
    if (dialogs_ && SDL_SetClipboardText(text.c_str()) != 0) log(std::string("clipboard: ") + SDL_GetError());
}

void DesktopServices::log(const std::string& line) { logLine(line); }

std::string DesktopServices::resolveUrl(const std::string& featured, const std::string& url) {
    if (url.empty() || url[0] != '/') return url;
    // The path brings its own slash, so the base loses its trailing ones: "base//" and "/a.zip"
    // give "base/a.zip".
    std::string base = featured;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + url;
}

void DesktopServices::startDownload(const std::string& url, const std::string& path) {
    // Without a featured address even a complete URL is refused, and fail still queues a
    // completion for the game.
    if (settings_.featuredUrl.empty()) downloader_.fail(url, "no featured-content address is set");
    else downloader_.start(url, resolveUrl(settings_.featuredUrl, url), path);
}

bool DesktopServices::unpackIfFeatured(const std::string& tempPath, const std::string& target, std::string& error) {
    namespace fs = std::filesystem;
    fs::path more = fs::path(settings_.privateDir()) / "More";
    // Both sides are normalised, so "More/./more.zip" matches too; another target returns true
    // with its file untouched.
    if (fs::path(target).lexically_normal() != (more / "more.zip").lexically_normal()) return true;
    UnpackResult r = unpackArchive(tempPath, more.string(), {settings_.maxUnpackedBytes, settings_.maxArchiveEntries});
    for (const std::string& name : r.skipped) logLine("unpack: skipped unsafe entry " + jsonString(name));
    if (!r.ok) error = "unpacking failed: " + r.error;
    return r.ok;
}
