// A test-only library beside libpondaria.so that looks inside the game it
// runs: the environment the game holds, byte for byte, and the download
// reports that reach the download manager.
#include "downloadmgr.h"
#include "enviroment.h"
#include "hex.h"

#include <jni.h>

#include <string>
#include <utility>

namespace {

// Keeps every report for the addresses it watches, one line each.
class Watcher : public DownloadCallback {
public:
    void OnDownloadProgress(const std::string& url, int progress) override
    {
        lines_ += "progress " + url + " " + std::to_string(progress) + "\n";
    }
    void OnDownloadComplete(const std::string& url, DownloadResult result) override
    {
        lines_ += "complete " + url + " " + std::to_string(int(result)) + "\n";
    }
    std::string take() { return std::exchange(lines_, {}); }

private:
    std::string lines_;
};

Watcher watcher;

void JNICALL watchDownloads(JNIEnv* env, jclass, jstring url)
{
    const char* chars = env->GetStringUTFChars(url, nullptr);
    if (!chars)
        return;
    CDownloadMgr::Instance()->AddCallBack(&watcher, chars);
    env->ReleaseStringUTFChars(url, chars);
}

jstring JNICALL takeDownloadReports(JNIEnv* env, jclass)
{
    return env->NewStringUTF(watcher.take().c_str());
}

/// Storage directory, package name, user id and app id in hex, one space between.
jstring JNICALL environment(JNIEnv* env, jclass)
{
    const CEnviroment* e = CEnviroment::Instance();
    std::string out = hexEncode(e->GetExternalStorageDir()) + " " + hexEncode(e->GetPackageName()) + " " +
                      hexEncode(e->GetUserID()) + " " + hexEncode(e->GetAppID());
    return env->NewStringUTF(out.c_str());
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    jclass probe = env->FindClass("pondaria/jvm/Probe");
    if (!probe)
        return JNI_ERR;
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("watchDownloads"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(watchDownloads)},
        {const_cast<char*>("takeDownloadReports"), const_cast<char*>("()Ljava/lang/String;"),
         reinterpret_cast<void*>(takeDownloadReports)},
        {const_cast<char*>("environment"), const_cast<char*>("()Ljava/lang/String;"),
         reinterpret_cast<void*>(environment)},
    };
    if (env->RegisterNatives(probe, methods, sizeof methods / sizeof methods[0]) != JNI_OK)
        return JNI_ERR;
    env->DeleteLocalRef(probe);
    return JNI_VERSION_1_6;
}
