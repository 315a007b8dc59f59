// Signals held from a new file's making to its rename, the same on every
// system; each system catches them its own way (EndingSignalsPosix.cpp,
// EndingSignalsWin32.cpp).
#include <atomic>

#include "FileSystem.h"

namespace {

constexpr int kHolding = -1;
/// 0 while nothing is held, kHolding while signals are held, and the first
/// signal that came while they were.
std::atomic<int> held{0};
static_assert(std::atomic<int>::is_always_lock_free, "asked within a signal handler");
/// How many HeldSignals live (on the saving thread): only the outermost
/// holds and lets go.
int holders = 0;

}  // namespace

HeldSignals::HeldSignals()
{
    if (holders++ > 0)
        return;
    CatchEndingSignals();
    held.store(kHolding);
}

HeldSignals::~HeldSignals()
{
    if (--holders > 0)
        return;
    const int came = held.exchange(0);
    if (came > 0)
        EndBySignal(came);
}

int HoldSignal(int signal)
{
    int now = kHolding;
    return held.compare_exchange_strong(now, signal) || now > 0;
}
