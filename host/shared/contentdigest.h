// The content version a run was played with, so a replay elsewhere can tell
// whether it has the same pictures, texts and sounds.
#pragma once

#include <string>

/// 16 hexadecimal digits over every file under `resourcesDir`: its path and
/// its bytes, in path order. It tells one version of the content from another
/// and proves nothing (a replay is what checks a run); empty when the folder
/// cannot be read.
std::string contentDigest(const std::string& resourcesDir);
