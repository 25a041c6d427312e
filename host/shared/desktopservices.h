// The desktop's platform services for the game's outgoing messages: message
// boxes and the clipboard in a window (log lines when headless), downloads, leaving.
#pragma once

#include "downloader.h"
#include "hostservices.h"
#include "messageoverlay.h"
#include "settings.h"

#include <memory>

class DesktopServices : public HostServices {
public:
    /// `windowed`: show message boxes and use the clipboard; otherwise only log.
    DesktopServices(const Settings& settings, bool windowed);

    void showMessageBox(const std::string& title, const std::string& text) override;
    void setClipboard(const std::string& text) override;
    void requestExit() override { exitRequested_ = true; }
    void startDownload(const std::string& url, const std::string& path) override;
    void cancelDownload(const std::string& url) override { downloader_.cancel(url); }
    void log(const std::string& line) override;

    bool exitRequested() const { return exitRequested_; }
    /// The window's input with the message boxes in front of the game.
    eng::InputHandlers inFront(eng::InputHandlers game) { return boxes_ ? boxes_->inFront(std::move(game)) : game; }
    Downloader& downloader() { return downloader_; }
    /// The window's message boxes; null when headless.
    MessageOverlay* boxes() { return boxes_.get(); }

    /// The address fetched for a request: one that starts with "/" is taken
    /// relative to the featured-content address, any other as it is.
    static std::string resolveUrl(const std::string& featured, const std::string& url);

    /// Removes what a crash left in the private and the writable directory: a
    /// half-done swap of "More/" is completed or undone, and the temporary
    /// files the host makes beside its files are deleted. Nothing else is touched.
    static void tidyAfterCrash(const std::string& privateDir, const std::string& writableDir);

private:
    bool commitDownload(eng::AtomicFile& file, const std::atomic<bool>& cancelled, std::string& error);

    const Settings& settings_;
    std::unique_ptr<MessageOverlay> boxes_; // null when headless
    bool exitRequested_ = false;
    Downloader downloader_;
};
