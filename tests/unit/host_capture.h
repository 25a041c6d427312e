// Test helper: records every (title, text) pair the game hands to the host.
#pragma once

#include "eng/messagebox.h"

#include <string>
#include <utility>
#include <vector>

using HostMessage = std::pair<std::string, std::string>;

/// Captures outgoing messages while it lives.
class HostCapture {
public:
    HostCapture()
    {
        eng::setMessageBoxHandler([this](const std::string& t, const std::string& x) { sent.emplace_back(t, x); });
    }
    ~HostCapture() { eng::setMessageBoxHandler(nullptr); }
    HostCapture(const HostCapture&) = delete;
    HostCapture& operator=(const HostCapture&) = delete;

    std::vector<HostMessage> sent;
};
