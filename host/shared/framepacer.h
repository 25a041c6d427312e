// Keeps a real-time frame loop to the runner's frame interval, whatever the
// rate it is woken at: a frame runs once due, and its step is the real time
// since the last one.
#pragma once

class FramePacer {
public:
    /// `now` and every time below in seconds, on one steady clock.
    explicit FramePacer(double now) : last_(now), due_(now) {}

    /// Seconds left until the next frame is due (none left: zero or less).
    double untilDue(double now) const { return due_ - now; }
    /// Whether a display's frame at `now` runs one: display frames jitter,
    /// so one that comes a little early for its time (a quarter interval) does.
    bool displayFrameDue(double now, double interval) const { return untilDue(now) <= interval / 4; }
    /// Runs a frame at `now`; returns its step. The next is due an interval
    /// after this one was, or after now when this one came late.
    float take(double now, double interval);

private:
    double last_;
    double due_;
};
