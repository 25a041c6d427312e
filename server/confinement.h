// A replay's process confined by the kernel (Landlock): it may write only
// beneath its scratch folder, and open no TCP connection, whatever the code
// it runs does. Reading stays open (the game's libraries and resources).
#pragma once

/// The Landlock version this kernel offers; 0 when it has none.
int landlockVersion();

/// Confines this process and what it executes to writing beneath `folder`,
/// without TCP (version 4 on). Only async-signal-safe calls, so it may run
/// between fork and exec. False when the kernel refused.
bool confineTo(const char* folder, int version);
