/*
 * Keeps mismatches and messages in one list, so that a replay preserves the order between the two
 * kinds.
 */
#include "RecordedDiagnostics.h"

#include <cstring>

void RecordedDiagnostics::WordMismatch(int16_t read, int16_t expected)
{
    events_.push_back({.isMessage = false, .read = read, .expected = expected, .message = {}});
}

void RecordedDiagnostics::Report()
{
    // The text is copied before the shared buffer is emptied for the reply.
    events_.push_back({.isMessage = true, .read = 0, .expected = 0, .message = messageBuffer});
    messageBuffer[0] = '\0';
}

void RecordedDiagnostics::ReplayTo(DiagnosticSink& sink) const
{
    for (const Event& event : events_) {
        if (!event.isMessage) {
            sink.WordMismatch(event.read, event.expected);
            continue;
        }
        // The text came from messageBuffer, so it fits it.
        std::memcpy(messageBuffer, event.message.c_str(), event.message.size() + 1);
        // The sink may overwrite messageBuffer, so each message is copied in afresh.
        sink.Report();
    }
}
