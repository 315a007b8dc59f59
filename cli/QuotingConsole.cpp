#include "QuotingConsole.h"

#include <string_view>

#include "ConsoleText.h"
#include "QuotedName.h"

QuotingConsole::QuotingConsole(const std::string& name, std::FILE* out, std::FILE* in)
    : name_(name), quoted_(QuotedName(name)), out_(out), in_(in)
{
}

void QuotingConsole::Show(const char* text)
{
    if (quoted_ == name_) {
        PutConsoleText(text, out_);
        return;
    }
    std::string shown = text;
    for (size_t at = shown.find(name_); !name_.empty() && at != std::string::npos;
         at = shown.find(name_, at + quoted_.size()))
        shown.replace(at, name_.size(), quoted_);
    // A message cut short within the name still holds part of it: the text
    // before its line end is then quoted whole.
    const bool lineEnd = !shown.empty() && shown.back() == '\n';
    const std::string_view body(shown.data(), shown.size() - (lineEnd ? 1 : 0));
    if (QuotedName(body) != body)
        shown = ShellQuoted(body) + (lineEnd ? "\n" : "");
    PutConsoleText(shown.c_str(), out_);
}

void QuotingConsole::TakeReply()
{
    std::fflush(out_);
    ReadReplyLine(in_);
}
