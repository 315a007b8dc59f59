#pragma once

#include <cstdio>

#include "AfxString.h"
#include "ConsoleDiagnostics.h"

class CDialog;

/// The console of a dialog: the diagnostics on `out` with the "Return->"
/// prompt and the reply read from `in`, as on any console, while the dialog
/// stays painted and says in its status line that it waits for Return
/// there; its own clicks and keys meanwhile are dropped, not kept for later.
/// The file named by `path` (the dialog's path field, read as each text is
/// shown) is shown in the texts as a terminal should get it (QuotedName).
class DialogConsole final : public TextDiagnostics {
public:
    DialogConsole(CDialog& dialog, const CString& path, std::FILE* out = stdout, std::FILE* in = stdin)
        : dialog_(dialog), path_(path), out_(out), in_(in)
    {
    }

private:
    void Show(const char* text) override;
    void TakeReply() override;

    CDialog& dialog_;
    const CString& path_;
    std::FILE* out_;
    std::FILE* in_;
};

/// The status line while a reply is awaited on the console.
inline constexpr char kWaitingForReturn[] = "Wartet auf Return in der Konsole \u2026";
