#include "BatchProgress.h"

#include <cstdio>

#include "ConsoleText.h"
#include "ProgressClock.h"

namespace {

// A batch shorter than this shows no progress at all; the line is then drawn
// again at most this often.
constexpr std::chrono::milliseconds kQuietStart{500};
constexpr std::chrono::milliseconds kRedrawEvery{100};
// The rate of the first files and seconds says little about the rest.
constexpr double kEstimateAfterSeconds = 2.0;
constexpr size_t kEstimateAfterFiles = 10;

BatchProgress::Terminal StandardError()
{
    return {[](const std::string& text) {
                std::fputs(text.c_str(), stderr);
                std::fflush(stderr);
            },
            [] { return ProgressClockNow(); }};
}

std::string RateText(double rate)
{
    if (rate >= 10)
        return std::to_string(static_cast<long long>(rate + 0.5));
    const long long tenths = static_cast<long long>(rate * 10 + 0.5);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

BatchProgress::BatchProgress(size_t total) : BatchProgress(total, StandardError())
{
    shown_ = shown_ && IsTerminal(stderr);
}

BatchProgress::BatchProgress(size_t total, Terminal terminal)
    : total_(total), shown_(total > 1), terminal_(std::move(terminal)), start_(terminal_.now())
{
}

BatchProgress::~BatchProgress()
{
    Clear();
}

std::string BatchProgress::Line(size_t done, size_t total, double seconds)
{
    std::string line = "sorbelt-cli: " + std::to_string(done) + " of " + std::to_string(total) + " files";
    if (done < kEstimateAfterFiles || seconds < kEstimateAfterSeconds)
        return line;
    const double rate = static_cast<double>(done) / seconds;
    const long long left = static_cast<long long>(static_cast<double>(total - done) / rate + 0.5);
    line += ", " + RateText(rate) + " files/s, ";
    line += left >= 60 ? std::to_string(left / 60) + " min " + std::to_string(left % 60) + " s left"
                       : std::to_string(left) + " s left";
    return line;
}

void BatchProgress::Clear()
{
    if (width_ == 0)
        return;
    // Blanks rather than an escape sequence, which an older Windows console
    // would print.
    terminal_.write("\r" + std::string(width_, ' ') + "\r");
    width_ = 0;
}

void BatchProgress::Update(size_t done)
{
    if (!shown_ || done >= total_)
        return;
    const Clock::time_point now = terminal_.now();
    // Due by the time it was last drawn, whether it was taken away since.
    if (now - start_ < kQuietStart || (everDrawn_ && now - drawn_ < kRedrawEvery))
        return;
    drawn_ = now;
    everDrawn_ = true;
    const std::string line = Line(done, total_, std::chrono::duration<double>(now - start_).count());
    // Blanks over what a longer line before left.
    const size_t blanks = width_ > line.size() ? width_ - line.size() : 0;
    terminal_.write("\r" + line + std::string(blanks, ' '));
    width_ = line.size() + blanks;
}
