#include "DialogConsole.h"

#include <array>
#include <cstring>

#include "ConsoleText.h"
#include "Dialog.h"
#include "QuotedName.h"
#include "Resource.h"

void DialogConsole::Show(const char* text)
{
    PutConsoleText(WithNameQuoted(text, path_.Utf8()).c_str(), out_);
}

void DialogConsole::TakeReply()
{
    std::fflush(out_);
    CString shown;
    dialog_.GetDlgItemText(IDC_STATUS, shown);
    dialog_.SetDlgItemText(IDC_STATUS, CString(kWaitingForReturn));
    // The line is read into the reading thread's own messageBuffer and
    // handed over whole: a NUL byte in it is kept as the console keeps it.
    std::array<char, kMessageBufferSize> reply{};
    dialog_.RunWhile([&] {
        ReadReplyLine(in_);
        std::memcpy(reply.data(), messageBuffer, reply.size());
    });
    std::memcpy(messageBuffer, reply.data(), reply.size());
    dialog_.SetDlgItemText(IDC_STATUS, shown);
}
