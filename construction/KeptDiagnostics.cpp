/*
 * Copies each reported message into a member of its own, then hands the report on to the sink it
 * is shown on, if there is one; word mismatches are passed on without being kept.
 */
#include "KeptDiagnostics.h"

#include "TrimmedText.h"

void KeptDiagnostics::WordMismatch(int16_t read, int16_t expected)
{
    if (shownOn_ != nullptr)
        shownOn_->WordMismatch(read, expected);
}

void KeptDiagnostics::Report()
{
    // Kept before it is shown: the reply overwrites messageBuffer.
    last_ = messageBuffer;
    if (shownOn_ != nullptr)
        shownOn_->Report();
}

std::string KeptDiagnostics::LastMessageLine() const
{
    std::string line;
    // A "\r\n" gives one blank, not two, because '\r' is dropped.
    for (char c : last_) {
        if (c == '\n')
            line.push_back(' ');
        else if (c != '\r')
            line.push_back(c);
    }
    return std::string(TrimmedText(line, " \t\v\f"));
}
