// What the game knows of the device and the app: storage directories and ids
// from the host, and the factors that undo the stretching of the design area.
#pragma once

#include <string>

class CEnviroment {
public:
    static CEnviroment* Instance();

    /// From the host, once, before the first surface: the storage directory
    /// gets a final slash, and it and the private directory are created.
    void Init(const char* externalStorageDir, const char* packageName, const char* userId, const char* appId);
    /// From the launch routine, once: the screen size in pixels.
    void SetScreenSize(int width, int height);

    /// The private directory: storage directory + package name + "/".
    std::string GetSelfStorageDir() const { return ExternalStorageDir_ + PackageName_ + "/"; }
    std::string GetExternalStorageDir() const { return ExternalStorageDir_; }
    std::string GetPackageName() const { return PackageName_; }
    std::string GetAppID() const { return AppId_; }
    std::string GetUserID() const { return UserId_; }
    std::string GetResourcePath() const { return ResourcePath_; }
    int GetScale() const { return Scale_; }
    float GetScaleX() const { return ScaleX_; }
    float GetScaleY() const { return ScaleY_; }

private:
    CEnviroment() = default;

    std::string ExternalStorageDir_;
    std::string PackageName_;
    std::string AppId_;
    std::string UserId_;
    std::string ResourcePath_;
    int Scale_ = 1;
    float ScaleX_ = 1.0f;
    float ScaleY_ = 1.0f;
};
