// The device environment.
#include "enviroment.h"

#include "eng/fileutils.h"

#include <filesystem>
#include <system_error>

// Holds one shared record of the host's directories and ids and of the screen's scale factors,
// filled by Init and SetScreenSize and then read through the getters.
CEnviroment* CEnviroment::Instance()
{
    static CEnviroment env;
    return &env;
}

void CEnviroment::Init(const char* externalStorageDir, const char* packageName, const char* userId, const char* appId)
{
    ExternalStorageDir_ = externalStorageDir;
    if (!ExternalStorageDir_.empty() && ExternalStorageDir_.back() != '/')
        ExternalStorageDir_ += '/';
    PackageName_ = packageName;
    UserId_ = userId;
    AppId_ = appId;
    // Both usually exist already; a failure leaves the later writes to fail silently.
    std::error_code ignored;
    std::filesystem::create_directory(ExternalStorageDir_, ignored);
    // create_directory makes one level only, so the storage directory has to come first.
    std::filesystem::create_directory(GetSelfStorageDir(), ignored);
}

void CEnviroment::SetScreenSize(int width, int height)
{
    Scale_ = 2;
    ResourcePath_ = "Resources/";
    const float screenRatio = static_cast<float>(width) / static_cast<float>(height);
    const float designRatio = 400.0f / 640.0f;
    // Only one axis shrinks, the other keeps 1: 1080 x 1920 gives 0.5625 against 0.625, so ScaleY_
    // becomes 0.9.
    if (screenRatio > designRatio)
        ScaleX_ = designRatio / screenRatio;
    else
        ScaleY_ = screenRatio / designRatio;
    eng::FileUtils::instance().addSearchPath(ResourcePath_);
}
