// The native entry points a host calls: the desktop host directly, the Android
// build through its JNI glue. A null string stands for one the platform could
// not deliver.
#pragma once

/// The rendering surface was created (first time) or created again (context lost).
void nativeInit(int width, int height);
/// Hands over the device environment; does nothing unless all three are given.
void nativeSetEnviroment(const char* storageDir, const char* packageName, const char* userId);
/// A message from the host.
void nativeOnMessage(int id, int value, const char* text);
/// Download reports for an address requested over "@download@".
void nativeOnDownloadProgress(const char* url, int progress);
/// `status` 0 is a failure, anything else a success.
void nativeOnDownloadComplete(const char* url, int status);
