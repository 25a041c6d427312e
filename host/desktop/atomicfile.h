// Streamed whole-file writes that leave either the old or the new file: the
// bytes go to a temporary file in the same directory, renamed over the target.
#pragma once

#include <string>

/// Creates a temporary file next to `path` ("path.part-XXXXXX"); returns its
/// descriptor and sets `tempPath`, or -1.
int createTempBeside(const std::string& path, std::string& tempPath);

/// Flushes and closes `fd`, then renames `tempPath` over `path`; removes the
/// temporary file on failure.
bool commitTemp(int fd, const std::string& tempPath, const std::string& path);

/// Closes `fd` and removes `tempPath`.
void discardTemp(int fd, const std::string& tempPath);
