package pondaria.jvm;

/** The test-only view into the running game (libpondaria_probe.so). */
final class Probe {
    private Probe() {}

    /** Reports for `url` that reach the download manager are kept from now on. */
    static native void watchDownloads(String url);

    /** "progress URL N" and "complete URL RESULT" lines since the last call. */
    static native String takeDownloadReports();

    /** Storage directory, package name, user id and app id, as hex of their bytes. */
    static native String environment();
}
