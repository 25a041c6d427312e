package pondaria.jvm;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.HashMap;
import java.util.Map;

/**
 * The app's renderer view around the game: the native class is found by the
 * name the build gave it, frames run at 60 a second of game time, and taps
 * are given in design points and sent in the surface's pixels.
 */
final class Game {
    static final int FRAMES_PER_SECOND = 60;
    private static final float DESIGN_WIDTH = 800, DESIGN_HEIGHT = 1280;

    private final Map<String, Method> natives = new HashMap<>();
    private int width, height;

    Game(String className) throws ClassNotFoundException {
        for (Method m : Class.forName(className).getMethods()) natives.put(m.getName(), m);
    }

    Object call(String name, Object... args) {
        try {
            return natives.get(name).invoke(null, args);
        } catch (IllegalAccessException | InvocationTargetException e) {
            throw new IllegalStateException(name + " failed", e);
        }
    }

    void setEnviroment(String storage, String packageName, String user) {
        call("nativeSetEnviroment", storage, packageName, user);
    }

    void setPaths(String writable, String resources) { call("nativeSetPaths", writable, resources); }

    void init(int w, int h) {
        width = w;
        height = h;
        call("nativeInit", w, h);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) call("nativeRender");
    }

    void seconds(double s) { frames((int) Math.round(s * FRAMES_PER_SECOND)); }

    boolean key(int code) { return (Boolean) call("nativeKeyDown", code); }

    void pause() { call("nativeOnPause"); }

    void resume() { call("nativeOnResume"); }

    float pixelX(float designX) { return designX * width / DESIGN_WIDTH; }

    float pixelY(float designY) { return (DESIGN_HEIGHT - designY) * height / DESIGN_HEIGHT; }

    /** A finger down and up again at a design point, a frame apart, as a quick tap is. */
    void tap(float x, float y) {
        call("nativeTouchDown", 0, pixelX(x), pixelY(y));
        frames(1);
        call("nativeTouchUp", 0, pixelX(x), pixelY(y));
        frames(1);
    }
}
