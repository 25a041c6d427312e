// Whole-file writes that leave either the old or the new file, never a mix:
// the bytes go to a temporary file in the same directory, renamed over the target.
#pragma once

#include <string>
#include <string_view>

/// Writes `data` to `path` atomically; false (and the old file intact) on failure.
bool writeFileAtomically(const std::string& path, std::string_view data);

/// Creates a temporary file next to `path` ("path.part-XXXXXX"); returns its
/// descriptor and sets `tempPath`, or -1.
int createTempBeside(const std::string& path, std::string& tempPath);

/// Flushes and closes `fd`, then renames `tempPath` over `path`; removes the
/// temporary file on failure.
bool commitTemp(int fd, const std::string& tempPath, const std::string& path);

/// Closes `fd` and removes `tempPath`.
void discardTemp(int fd, const std::string& tempPath);
