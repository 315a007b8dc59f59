#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Diagnostics.h"

/// Keeps the diagnostics of a load that runs beside others, to be shown later
/// in the order of the files: each prompt then waits for its reply in turn.
/// The reply taken here is that of the end of input (an empty line).
class RecordedDiagnostics final : public DiagnosticSink {
public:
    void WordMismatch(int16_t read, int16_t expected) override;
    void Report() override;

    /// Hands every diagnostic kept, in order, to `sink`: a message through
    /// messageBuffer, as the core reports it.
    void ReplayTo(DiagnosticSink& sink) const;
    /// Whether nothing was kept.
    bool Empty() const { return events_.empty(); }

private:
    struct Event {
        bool isMessage;
        int16_t read, expected;
        std::string message;
    };
    std::vector<Event> events_;
};
