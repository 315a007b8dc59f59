#include "KeptDiagnostics.h"

void KeptDiagnostics::WordMismatch(int16_t read, int16_t expected)
{
    wordLineSinceReport_ = true;
    if (shownOn_ != nullptr)
        shownOn_->WordMismatch(read, expected);
}

void KeptDiagnostics::Report()
{
    // Kept before it is shown: the reply overwrites messageBuffer.
    last_ = messageBuffer;
    lastFollowsWordLine_ = wordLineSinceReport_;
    wordLineSinceReport_ = false;
    if (shownOn_ != nullptr)
        shownOn_->Report();
}

std::string KeptDiagnostics::LastMessageLine() const
{
    std::string line;
    for (char c : last_) {
        if (c == '\n')
            line.push_back(' ');
        else if (c != '\r')
            line.push_back(c);
    }
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}
