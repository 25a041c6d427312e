// The Android app's native entry points: Java strings become C strings for the
// game's native bridge, the renderer view's calls go to the Android host, and
// the game's outgoing messages go to the app's dialog method. Registered at
// load time on one configurable Java class.
#include "androidhost.h"
#include "javatext.h"
#include "nativebridge.h"

#include <SDL_hints.h>
#include <jni.h>

#include <memory>
#include <optional>
#include <string>

namespace {

JavaVM* vm = nullptr;
jclass bridgeClass = nullptr;
jmethodID showMessageBoxMethod = nullptr;
std::unique_ptr<AndroidHost> host; // made at load time, before any entry point can be called

/// True (and the exception dropped) when the last JNI call threw.
bool threw(JNIEnv* env)
{
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

// A Java string as the game's UTF-8 bytes; null when there is none or it
// could not be had whole (the bridge then ignores the call).
class JString {
public:
    JString(JNIEnv* env, jstring s)
    {
        if (!s)
            return;
        std::u16string units(size_t(env->GetStringLength(s)), u'\0');
        env->GetStringRegion(s, 0, jsize(units.size()), reinterpret_cast<jchar*>(units.data()));
        if (!threw(env))
            text_ = utf8FromUtf16(units);
    }
    const char* get() const { return text_ ? text_->c_str() : nullptr; }

private:
    std::optional<std::string> text_;
};

/// A Java string of the game's bytes, always well-formed; null on failure.
jstring javaString(JNIEnv* env, const std::string& bytes)
{
    std::u16string units = utf16FromUtf8(bytes);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    return threw(env) ? nullptr : s;
}

void JNICALL setEnviroment(JNIEnv* env, jclass, jstring storage, jstring package, jstring user)
{
    JString s(env, storage), p(env, package), u(env, user);
    nativeSetEnviroment(s.get(), p.get(), u.get());
}

void JNICALL setPaths(JNIEnv* env, jclass, jstring writable, jstring resources)
{
    JString w(env, writable), r(env, resources);
    if (w.get() && r.get())
        host->setPaths(w.get(), r.get());
}

void JNICALL init(JNIEnv*, jclass, jint width, jint height)
{
    host->surfaceCreated(width, height);
}

// A frame that drew nothing new left the surface as it was.
void JNICALL render(JNIEnv*, jclass)
{
    host->render();
}

template <eng::TouchPhase phase>
void JNICALL touch(JNIEnv*, jclass, jint id, jfloat x, jfloat y)
{
    host->touch(phase, id, x, y);
}

jboolean JNICALL keyDown(JNIEnv*, jclass, jint code)
{
    return host->keyDown(code);
}

void JNICALL onPause(JNIEnv*, jclass)
{
    host->pause();
}

void JNICALL onResume(JNIEnv*, jclass)
{
    host->resume();
}

void JNICALL onMessage(JNIEnv* env, jclass, jint id, jint value, jstring text)
{
    JString t(env, text);
    nativeOnMessage(id, value, t.get());
}

void JNICALL onDownloadProgress(JNIEnv* env, jclass, jstring url, jint progress)
{
    JString u(env, url);
    nativeOnDownloadProgress(u.get(), progress);
}

void JNICALL onDownloadComplete(JNIEnv* env, jclass, jstring url, jint status)
{
    JString u(env, url);
    nativeOnDownloadComplete(u.get(), HostDownloadStatus(status));
}

// The game's (title, text) pairs go to the app's static showMessageBox(String, String),
// on the game's thread, which the renderer view runs on.
void showMessageBox(const std::string& title, const std::string& text)
{
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return;
    jstring t = javaString(env, title);
    jstring x = t ? javaString(env, text) : nullptr;
    if (x) {
        env->CallStaticVoidMethod(bridgeClass, showMessageBoxMethod, t, x);
        threw(env); // the app's failure is not the game's; it goes on
    }
    if (t)
        env->DeleteLocalRef(t);
    if (x)
        env->DeleteLocalRef(x);
}

/// One row of the registration table.
template <class F>
JNINativeMethod nativeMethod(const char* name, const char* signature, F* function)
{
    return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(function)};
}

const JNINativeMethod methods[] = {
    nativeMethod("nativeSetEnviroment", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", setEnviroment),
    nativeMethod("nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V", setPaths),
    nativeMethod("nativeInit", "(II)V", init),
    nativeMethod("nativeRender", "()V", render),
    nativeMethod("nativeTouchDown", "(IFF)V", touch<eng::TouchPhase::Began>),
    nativeMethod("nativeTouchMove", "(IFF)V", touch<eng::TouchPhase::Moved>),
    nativeMethod("nativeTouchUp", "(IFF)V", touch<eng::TouchPhase::Ended>),
    nativeMethod("nativeTouchCancel", "(IFF)V", touch<eng::TouchPhase::Cancelled>),
    nativeMethod("nativeKeyDown", "(I)Z", keyDown),
    nativeMethod("nativeOnPause", "()V", onPause),
    nativeMethod("nativeOnResume", "()V", onResume),
    nativeMethod("nativeOnMessage", "(IILjava/lang/String;)V", onMessage),
    nativeMethod("nativeOnDownloadProgress", "(Ljava/lang/String;I)V", onDownloadProgress),
    nativeMethod("nativeOnDownloadComplete", "(Ljava/lang/String;I)V", onDownloadComplete),
};

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* javaVm, void*)
{
    JNIEnv* env = nullptr;
    if (javaVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    jclass local = env->FindClass(PONDARIA_JNI_CLASS);
    if (!local)
        return JNI_ERR; // the pending NoClassDefFoundError tells the app why
    if (env->RegisterNatives(local, methods, sizeof methods / sizeof methods[0]) != JNI_OK)
        return JNI_ERR;
    showMessageBoxMethod = env->GetStaticMethodID(local, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!showMessageBoxMethod)
        return JNI_ERR;
    bridgeClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    vm = javaVm;
    // The process's signals belong to the virtual machine.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    host = std::make_unique<AndroidHost>(showMessageBox);
    return JNI_VERSION_1_6;
}
