package pondaria.jvm;

import java.util.ArrayList;
import java.util.List;

/** What the game sent to the app's dialog method, in order. */
public final class Outgoing {
    /** One (title, text) pair. */
    public record Message(String title, String text) {
        @Override
        public String toString() {
            return title + " " + text.replace("\u0001\u0002", "<sep>");
        }
    }

    private static final List<Message> messages = new ArrayList<>();

    private Outgoing() {}

    public static synchronized void record(String title, String text) {
        messages.add(new Message(title, text));
    }

    /** The messages since the last call. */
    static synchronized List<Message> take() {
        List<Message> out = new ArrayList<>(messages);
        messages.clear();
        return out;
    }
}
