// The signals that end a program, caught on POSIX systems for HeldSignals.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "FileSystem.h"

namespace {

// Those whose default action ends the program and that a user or the system
// sends it (kill, the terminal, a timer, a closed pipe, a CPU limit), and the
// real-time signals (SIGRTMIN to SIGRTMAX), whose default ends it too. Not
// held: the faults of the program's own code (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS) and its own SIGABRT, which must end it where
// they happen; SIGKILL and SIGSTOP, which nothing holds; SIGXFSZ, ignored
// (WriteFailsAtSizeLimit).
constexpr int kEnding[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGIO,
#if defined(SIGPOLL) && SIGPOLL != SIGIO
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#if defined(SIGLOST) && (!defined(SIGPWR) || SIGLOST != SIGPWR)
    SIGLOST,
#endif
};

/// Gives `signal` its default action again and raises it.
void RaiseAsDefault(int signal)
{
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    ::sigemptyset(&original.sa_mask);
    ::sigaction(signal, &original, nullptr);
    ::raise(signal);
}

/// A signal that came while nothing is held takes its default action: once
/// this handler returns, the signal raised again ends the program.
void HoldOrEnd(int signal)
{
    if (HoldSignal(signal))
        return;
    const int saved = errno;
    RaiseAsDefault(signal);
    errno = saved;
}

/// The signals (bit N-1 for signal N) that are ignored or caught already,
/// from /proc/self/status in one read where Linux gives it (one look instead
/// of one for each signal); false where it cannot be read.
bool TakenSignals(uint64_t& taken)
{
#ifdef __linux__
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    text[got] = '\0';
    taken = 0;
    int found = 0;
    for (const char* field : {"\nSigIgn:", "\nSigCgt:"}) {
        const char* at = std::strstr(text, field);
        if (at == nullptr)
            return false;
        taken |= std::strtoull(at + std::strlen(field), nullptr, 16);
        ++found;
    }
    return found == 2;
#else
    (void)taken;
    return false;
#endif
}

/// Catches `signal` where it has its default action; one the program
/// ignores (nohup, a shell's background job) or handles itself stays so.
/// `taken`, where known, says which are not at their default.
void Catch(int signal, const struct sigaction& catcher, const uint64_t* taken)
{
    if (taken != nullptr) {
        if ((*taken >> (signal - 1) & 1) == 0)
            ::sigaction(signal, &catcher, nullptr);
        return;
    }
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && (before.sa_flags & SA_SIGINFO) == 0 &&
        before.sa_handler == SIG_DFL)
        ::sigaction(signal, &catcher, nullptr);
}

}  // namespace

void CatchEndingSignals()
{
    static const bool caught = [] {
        struct sigaction catcher {};
        catcher.sa_handler = HoldOrEnd;
        ::sigemptyset(&catcher.sa_mask);
        catcher.sa_flags = SA_RESTART;
        uint64_t taken = 0;
        const uint64_t* known = TakenSignals(taken) ? &taken : nullptr;
        for (int signal : kEnding)
            Catch(signal, catcher, known);
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
            Catch(signal, catcher, known);
        return true;
    }();
    (void)caught;
}

void EndBySignal(int signal)
{
    RaiseAsDefault(signal);
    // Blocked on this thread: ended all the same, as a shell reports a signal.
    std::_Exit(128 + signal);
}
