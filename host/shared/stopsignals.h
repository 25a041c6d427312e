// SIGINT and SIGTERM end the program as `quit` does: the handler only notes
// the signal and wakes a wait for input, and every loop that runs frames or
// reads commands looks at it, so saves and recordings are finished as usual.
#pragma once

/// From now on SIGINT and SIGTERM ask the program to stop.
void catchStopSignals();
/// True once one of them came.
bool stopSignalled();
/// A descriptor that turns readable when one comes (for poll), or -1 before
/// catchStopSignals.
int stopSignalDescriptor();
