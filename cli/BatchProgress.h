#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

/// The count of files done, their rate and the time left, on one line of
/// standard error that is drawn over again; only where standard error is a
/// terminal, and only once a batch has run for a while, so that a short one
/// and any redirected run show nothing.
class BatchProgress {
public:
    explicit BatchProgress(size_t total);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    /// Takes the line away, so that other output starts where it stood.
    void Clear();
    /// `done` files are done: draws the line again when it is due.
    void Update(size_t done);

    /// The line for `done` of `total` files after `seconds`.
    static std::string Line(size_t done, size_t total, double seconds);

private:
    using Clock = std::chrono::steady_clock;
    size_t total_;
    bool shown_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point drawn_ = start_;
    size_t width_ = 0;
};
