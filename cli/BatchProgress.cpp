/*
 * Draws one progress line on standard error and wipes it by overwriting it in place. Update
 * decides from the clock whether a drawing is due, Line composes the text, and Clear blanks it.
 * They share width_, the columns to blank, where 0 means that no line is on the screen.
 */
#include "BatchProgress.h"

#include "ConsoleText.h"

namespace {

// A batch shorter than this shows no progress at all; the line is then drawn
// again at most this often.
constexpr std::chrono::milliseconds kQuietStart{500};
constexpr std::chrono::milliseconds kRedrawEvery{100};

}  // namespace

BatchProgress::BatchProgress(size_t total) : total_(total), shown_(total > 1 && IsTerminal(stderr)) {}

BatchProgress::~BatchProgress()
{
    Clear();
}

// The rate is the average since the start, and both figures are rounded to the nearest whole. For
// 10 of 110 files after 10 seconds it is 1 file/s with 100 seconds left, shown as "1 min 40 s
// left".
std::string BatchProgress::Line(size_t done, size_t total, double seconds)
{
    std::string line = "sorbelt-cli: " + std::to_string(done) + " of " + std::to_string(total) + " files";
    // With nothing done the rate would be 0 and the time left a division by it.
    if (done == 0 || seconds <= 0)
        return line;
    const double rate = static_cast<double>(done) / seconds;
    const long long left = static_cast<long long>(static_cast<double>(total - done) / rate + 0.5);
    line += ", " + std::to_string(static_cast<long long>(rate + 0.5)) + " files/s, ";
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
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stderr);
    width_ = 0;
}

void BatchProgress::Update(size_t done)
{
    if (!shown_ || done >= total_)
        return;
    const Clock::time_point now = Clock::now();
    // The redraw interval holds only while a line is on the screen; after Clear the next due call
    // draws at once.
    if (now - start_ < kQuietStart || (width_ > 0 && now - drawn_ < kRedrawEvery))
        return;
    drawn_ = now;
    const std::string line = Line(done, total_, std::chrono::duration<double>(now - start_).count());
    const size_t previous = width_;
    std::fprintf(stderr, "\r%s", line.c_str());
    // Blanks cover the tail of a longer earlier line.
    if (previous > line.size())
        std::fprintf(stderr, "%*s", static_cast<int>(previous - line.size()), "");
    std::fflush(stderr);
    width_ = line.size() > previous ? line.size() : previous;
}
