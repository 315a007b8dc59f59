#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

/// The count of files done, their rate and the time left, on one line of
/// standard error that is drawn over again; only where standard error is a
/// terminal, and only once a batch has run for a while, so that a short one
/// and any redirected run show nothing.
class BatchProgress {
public:
    using Clock = std::chrono::steady_clock;
    /// Where the line is drawn and the clock it is timed by.
    struct Terminal {
        std::function<void(const std::string&)> write;
        std::function<Clock::time_point()> now;
    };

    /// On standard error where that is a terminal, by the steady clock.
    explicit BatchProgress(size_t total);
    BatchProgress(size_t total, Terminal terminal);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    /// Takes the line away, so that other output starts where it stood; it
    /// is drawn again when it is next due.
    void Clear();
    /// `done` files are done: draws the line again when it is due.
    void Update(size_t done);

    /// The line for `done` of `total` files after `seconds`; the rate and
    /// the time left only once enough files and time make them an estimate.
    static std::string Line(size_t done, size_t total, double seconds);

private:
    size_t total_;
    bool shown_;
    Terminal terminal_;
    Clock::time_point start_;
    /// When the line was last drawn; none before the first time.
    Clock::time_point drawn_;
    bool everDrawn_ = false;
    /// The characters the line takes on the terminal now; 0 when it is away.
    size_t width_ = 0;
};
