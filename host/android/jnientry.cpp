// The Android app's native entry points: Java strings become C strings for the
// game's native bridge, and the game's outgoing messages go to the app's
// dialog method. Registered at load time on one configurable Java class.
#include "nativebridge.h"

#include "eng/messagebox.h"

#include <jni.h>

namespace {

JavaVM* vm = nullptr;
jclass bridgeClass = nullptr;
jmethodID showMessageBoxMethod = nullptr;

// A Java string's bytes for the duration of a call; null when the platform
// could not deliver them (the bridge then ignores the call).
class JString {
public:
    JString(JNIEnv* env, jstring s) : env_(env), s_(s), chars_(s ? env->GetStringUTFChars(s, nullptr) : nullptr) {}
    ~JString() {
        if (chars_) env_->ReleaseStringUTFChars(s_, chars_);
    }
    JString(const JString&) = delete;
    JString& operator=(const JString&) = delete;
    const char* get() const { return chars_; }

private:
    JNIEnv* env_;
    jstring s_;
    const char* chars_;
};

void JNICALL setEnviroment(JNIEnv* env, jclass, jstring storage, jstring package, jstring user) {
    JString s(env, storage), p(env, package), u(env, user);
    nativeSetEnviroment(s.get(), p.get(), u.get());
}

void JNICALL init(JNIEnv*, jclass, jint width, jint height) { nativeInit(width, height); }

void JNICALL onMessage(JNIEnv* env, jclass, jint id, jint value, jstring text) {
    JString t(env, text);
    nativeOnMessage(id, value, t.get());
}

void JNICALL onDownloadProgress(JNIEnv* env, jclass, jstring url, jint progress) {
    JString u(env, url);
    nativeOnDownloadProgress(u.get(), progress);
}

void JNICALL onDownloadComplete(JNIEnv* env, jclass, jstring url, jint status) {
    JString u(env, url);
    nativeOnDownloadComplete(u.get(), status);
}

// The game's (title, text) pairs go to the app's static showMessageBox(String, String),
// on the game's thread, which the app attached when it created the surface.
void showMessageBox(const std::string& title, const std::string& text) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
    jstring t = env->NewStringUTF(title.c_str());
    jstring x = env->NewStringUTF(text.c_str());
    if (t && x) env->CallStaticVoidMethod(bridgeClass, showMessageBoxMethod, t, x);
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (t) env->DeleteLocalRef(t);
    if (x) env->DeleteLocalRef(x);
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* javaVm, void*) {
    JNIEnv* env = nullptr;
    if (javaVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jclass local = env->FindClass(PONDARIA_JNI_CLASS);
    if (!local) return JNI_ERR;
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeSetEnviroment"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(setEnviroment)},
        {const_cast<char*>("nativeInit"), const_cast<char*>("(II)V"), reinterpret_cast<void*>(init)},
        {const_cast<char*>("nativeOnMessage"), const_cast<char*>("(IILjava/lang/String;)V"), reinterpret_cast<void*>(onMessage)},
        {const_cast<char*>("nativeOnDownloadProgress"), const_cast<char*>("(Ljava/lang/String;I)V"),
         reinterpret_cast<void*>(onDownloadProgress)},
        {const_cast<char*>("nativeOnDownloadComplete"), const_cast<char*>("(Ljava/lang/String;I)V"),
         reinterpret_cast<void*>(onDownloadComplete)},
    };
    if (env->RegisterNatives(local, methods, sizeof methods / sizeof methods[0]) != JNI_OK) return JNI_ERR;
    showMessageBoxMethod = env->GetStaticMethodID(local, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!showMessageBoxMethod) return JNI_ERR;
    bridgeClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    vm = javaVm;
    eng::setMessageBoxHandler(showMessageBox);
    return JNI_VERSION_1_6;
}
