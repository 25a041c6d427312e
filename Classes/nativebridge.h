// The native entry points a host calls: the desktop host directly, the Android
// build through its JNI glue. Every input reaches the game through them. A
// null string stands for one the platform could not deliver.
#pragma once

#include "eng/events.h"

/// The rendering surface was created (first time) or created again (context lost).
void nativeInit(int width, int height);
/// Hands over the device environment; does nothing unless all three are given.
void nativeSetEnviroment(const char* storageDir, const char* packageName, const char* userId);
/// A finger at a point in design coordinates (origin lower left).
void nativeTouch(eng::TouchPhase phase, int id, float x, float y);
/// A finger down and up at once at a point in design coordinates.
void nativeTap(float x, float y);
/// A key, by the engine's key code, pressed or released.
void nativeKey(int code, bool pressed);
/// A key pressed and released at once, as a phone's view reports a key.
void nativeKeyPress(int code);
/// The app left the foreground, or came back to it. Each acts only on a
/// change, and only once the game runs; true when it did.
bool nativeOnPause();
bool nativeOnResume();
/// A message from the host.
void nativeOnMessage(int id, int value, const char* text);
/// How a host reports the end of a download: a phone's host may send any
/// number, and every one but Failed's is a success.
enum class HostDownloadStatus : int { Failed = 0, Succeeded = 1 };
/// Download reports for an address the game asked the host to fetch.
void nativeOnDownloadProgress(const char* url, int progress);
void nativeOnDownloadComplete(const char* url, HostDownloadStatus status);
