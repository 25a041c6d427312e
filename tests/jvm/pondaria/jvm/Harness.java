package pondaria.jvm;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;

/**
 * Plays the Android app around libpondaria.so in a JVM: hands over the
 * environment and the directories, creates the surface, drives frames, taps,
 * presses keys, pauses and resumes, and checks what the game sends back.
 * Arguments: library, probe library, resource directory, a work directory
 * (emptied first), the native class's name. Exits with 1 at the first failed check.
 */
public final class Harness {
    // A lone surrogate: the game holds it as bytes no well-formed UTF-8 has.
    static final String PACKAGE = "org.pondaria.\uD800game";
    static final String PACKAGE_BYTES = "org.pondaria.\u00ed\u00a0\u0080game";   // as Latin-1, one char per byte
    static final String USER = "player \uD83D\uDC38";

    private final Game game;
    private final File work;
    private final List<Outgoing.Message> seen = new ArrayList<>();

    private Harness(Game game, File work) {
        this.game = game;
        this.work = work;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 5) {
            System.err.println("usage: Harness LIBRARY PROBE RESOURCES WORKDIR CLASS");
            System.exit(2);
        }
        System.load(args[0]);
        System.load(args[1]);
        File work = new File(args[3]);
        empty(work);
        Harness h = new Harness(new Game(args[4]), work);
        try {
            h.run(args[2]);
        } catch (AssertionError e) {
            System.out.println("FAIL: " + e.getMessage());
            System.exit(1);
        }
        System.out.println("jvm harness: every check passed");
    }

    private void run(String resources) {
        File files = dir("files");
        File storage = dir("storage");
        environmentNeedsAllThree();
        game.setEnviroment(storage.getPath(), PACKAGE, USER);
        expectEnvironment(storage.getPath() + "/", PACKAGE_BYTES, USER);
        environmentNeedsAllThree();
        expectEnvironment(storage.getPath() + "/", PACKAGE_BYTES, USER);

        game.setPaths(files.getPath(), resources);
        beforeTheSurface();
        game.init(400, 640);
        game.frames(1);
        List<Outgoing.Message> start = take();
        check(start.size() == 3 && start.subList(0, 2).equals(pageAndHideAd("start")),
              "the start sends the page \"start\", \"hide_ad\" and the scene's one request: " + start);
        illFormedAppIdArrivesWellFormed(start);
        game.seconds(1);
        keys();
        downloads("https://featured.invalid/more/start.php?app=x");
        walkToTheMainMenu();
        optionsAndExit(files);
        for (Outgoing.Message m : seen) check(wellFormed(m.title()) && wellFormed(m.text()), "well-formed: " + m);
    }

    /** Frames, touches, keys and lifecycle calls before the first surface, or a surface of no pixels, do nothing. */
    private void beforeTheSurface() {
        game.init(0, 0);
        game.frames(3);
        game.call("nativeTouchDown", 0, 10f, 10f);
        game.call("nativeTouchUp", 0, 10f, 10f);
        game.pause();
        game.resume();
        check(take().isEmpty(), "nothing is sent before the surface exists");
    }

    /** The featured-content request carries the package name, here with bytes no UTF-8 has. */
    private void illFormedAppIdArrivesWellFormed(List<Outgoing.Message> start) {
        Outgoing.Message request = start.get(2);
        check(request.title().equals("@download@"), "the start scene asks for the featured content: " + start);
        check(request.text().contains("?app=org.pondaria.\uFFFD\uFFFD\uFFFDgame&"),
              "each stray byte of the app id arrives as U+FFFD: " + request);
        check(wellFormed(request.text()), "the request is well-formed text");
    }

    /**
     * Start scene, "Play Now", splash (held while the app is paused), main
     * menu: touches in the surface's pixels, also after the surface changed.
     */
    private void walkToTheMainMenu() {
        check(game.key(4) && take().isEmpty(), "the back key on the start scene only clicks");
        // A finger that slides off the button, or is cancelled, presses nothing.
        game.call("nativeTouchDown", 3, game.pixelX(510), game.pixelY(810));
        game.frames(1);
        game.call("nativeTouchMove", 3, game.pixelX(510), game.pixelY(300));
        game.call("nativeTouchUp", 3, game.pixelX(510), game.pixelY(300));
        game.call("nativeTouchDown", 4, game.pixelX(510), game.pixelY(810));
        game.call("nativeTouchCancel", 4, game.pixelX(510), game.pixelY(810));
        game.seconds(0.5);
        List<Outgoing.Message> pressed = take();
        check(pressed.isEmpty(), "no scene change without a whole press: " + pressed);
        // The surface is created again at its size, then at another: touches follow the new pixels.
        game.init(400, 640);
        game.init(600, 960);
        game.frames(2);
        game.tap(510, 810);
        check(take().equals(pageAndHideAd("company")), "\"Play Now\" leads to the splash");
        game.pause();
        game.seconds(5);
        check(take().isEmpty(), "the splash waits while the app is in the background");
        game.resume();
        // The sheets load in real time on worker threads, and a frame that draws
        // nothing new costs next to nothing: frames run until they have arrived.
        List<Outgoing.Message> got = runUntil("@analytics_page@", "main", 120);
        check(got.equals(pageAndHideAd("main")), "the splash leads to the main menu: " + got);
    }

    /**
     * On the main menu: the options dialog switches the music off and writes
     * "options.dat" into the writable directory handed over; the back key asks the app to leave.
     */
    private void optionsAndExit(File files) {
        File options = new File(files, "options.dat");
        check(!options.exists(), "no options before they change");
        game.tap(490, 113);   // the setting button
        game.seconds(1);
        // The dialog's 720 x 400 picture stands at the centre: its corner is (40, 440).
        game.tap(40 + 539, 440 + 290);   // the music mark
        game.tap(40 + 360, 440 - 80);    // OK
        game.seconds(1);
        check(take().isEmpty(), "the options dialog sends nothing");
        byte[] bytes = read(options);
        check(bytes.length == 2 && bytes[0] == 0 && bytes[1] == 1,
              "options.dat holds music off, sound on: " + HexFormat.of().formatHex(bytes));
        check(game.key(4), "the back key is taken");
        List<Outgoing.Message> got = take();
        check(got.equals(List.of(new Outgoing.Message("@cmd@", "exit\u0001\u0002rate"))),
              "the back key on the main menu asks to leave: " + got);
    }

    private static byte[] read(File f) {
        try {
            return Files.readAllBytes(f.toPath());
        } catch (IOException e) {
            throw new AssertionError("cannot read " + f + ": " + e);
        }
    }

    static List<Outgoing.Message> pageAndHideAd(String page) {
        return List.of(new Outgoing.Message("@analytics_page@", page), new Outgoing.Message("@cmd@", "hide_ad"));
    }

    /** Frames until (title, text) is sent, for at most `seconds` of real time; what was sent. */
    private List<Outgoing.Message> runUntil(String title, String text, double seconds) {
        List<Outgoing.Message> got = new ArrayList<>();
        long deadline = System.nanoTime() + (long) (seconds * 1e9);
        while (System.nanoTime() < deadline) {
            game.frames(1);
            got.addAll(take());
            if (got.stream().anyMatch(m -> is(m, title, text))) {
                game.frames(1);
                got.addAll(take());
                return got;
            }
        }
        throw new AssertionError("no " + title + " " + text + " within " + seconds + " s: " + got);
    }

    /** A null or a string holding U+0000 among the three hands nothing over. */
    private void environmentNeedsAllThree() {
        String other = new File(work, "other").getPath();
        String before = Probe.environment();
        String[][] calls = {
            {null, "org.other", "u"}, {other, null, "u"}, {other, "org.other", null}, {other, "org.\u0000other", "u"},
        };
        for (String[] c : calls) game.setEnviroment(c[0], c[1], c[2]);
        check(Probe.environment().equals(before), "a missing string leaves the environment as it was");
        check(!new File(other).exists(), "a missing string creates no storage directory");
    }

    private void expectEnvironment(String storage, String packageBytes, String user) {
        String[] hex = Probe.environment().split(" ", -1);
        check(hex.length == 4, "four fields: " + Probe.environment());
        check(latin1(hex[0]).equals(storage), "storage directory " + latin1(hex[0]));
        check(latin1(hex[1]).equals(packageBytes), "package name bytes " + latin1(hex[1]));
        check(new String(HexFormat.of().parseHex(hex[2]), StandardCharsets.UTF_8).equals(user),
              "the user id arrives as standard UTF-8, a surrogate pair as one character: " + hex[2]);
        check(hex[3].equals(hex[1]), "the package name is the app id");
    }

    /** Android's back and menu codes are the game's; other keys stay with the system. */
    private void keys() {
        check(!game.key(24), "the volume key is left to the system");
        check(!game.key(6), "the engine's own back code is not Android's");
        check(game.key(82), "the menu key is taken");
    }

    /** Reports from the app reach the download manager's listeners; a missing url none. */
    private void downloads(String url) {
        Probe.watchDownloads(url);
        game.call("nativeOnDownloadProgress", url, 40);
        game.call("nativeOnDownloadProgress", null, 41);
        game.call("nativeOnDownloadComplete", url + "\u0000", 1);
        game.call("nativeOnDownloadComplete", url, 7);
        game.call("nativeOnDownloadComplete", url, 0);
        String expected = "progress " + url + " 40\ncomplete " + url + " 0\ncomplete " + url + " 1\n";
        String got = Probe.takeDownloadReports();
        check(got.equals(expected), "download reports: " + got);
    }

    private static void empty(File dir) {
        File[] inside = dir.listFiles();
        if (inside != null)
            for (File f : inside) empty(f);
        dir.delete();
    }

    private File dir(String name) {
        File d = new File(work, name);
        check(d.mkdirs() || d.isDirectory(), "cannot make " + d);
        return d;
    }

    private List<Outgoing.Message> take() {
        List<Outgoing.Message> got = Outgoing.take();
        seen.addAll(got);
        return got;
    }

    static boolean is(Outgoing.Message m, String title, String text) {
        return m.title().equals(title) && m.text().equals(text);
    }

    /** No unpaired surrogate: what Java holds of well-formed text. */
    static boolean wellFormed(String s) {
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (Character.isHighSurrogate(c) && i + 1 < s.length() && Character.isLowSurrogate(s.charAt(i + 1))) ++i;
            else if (Character.isSurrogate(c)) return false;
        }
        return true;
    }

    static String latin1(String hex) {
        return new String(HexFormat.of().parseHex(hex), StandardCharsets.ISO_8859_1);
    }

    static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }
}
