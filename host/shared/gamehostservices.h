// The services every host gives the game's outgoing messages: downloads with
// the featured-content archive, leaving, log lines, and the tidying after a
// crash. Message boxes and the clipboard are only log lines here; a host
// with a screen shows them its own way.
#pragma once

#include "downloader.h"
#include "hostservices.h"
#include "settings.h"

#include "eng/output.h"

class MessageOverlay;

class GameHostServices : public HostServices {
public:
    explicit GameHostServices(const Settings& settings);

    void showMessageBox(const std::string& title, const std::string& text) override;
    void setClipboard(const std::string&) override {}
    void requestExit() override { exitRequested_ = true; }
    void startDownload(const std::string& url, const std::string& path) override;
    void cancelDownload(const std::string& url) override { downloader_.cancel(url); }
    void log(const std::string& line) override;

    bool exitRequested() const { return exitRequested_; }
    /// The window's input with whatever the host shows in front of the game.
    virtual eng::InputHandlers inFront(eng::InputHandlers game) { return game; }
    Downloader& downloader() { return downloader_; }
    /// The window's message boxes; null when there is no window.
    virtual MessageOverlay* boxes() { return nullptr; }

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
    bool exitRequested_ = false;
    Downloader downloader_;
};
