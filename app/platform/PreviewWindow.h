#pragma once

#include <memory>

#include "Afx.h"

class CConstruction;
struct PreviewRequest;

/// A window of its own beside a dialog that shows the preview picture of a
/// construction, scaled to the window, or instead a text that says why
/// there is none. It opens with the
/// first Show beside its parent (PlaceBeside), never over it, and stays
/// open; each Show replaces what it shows. Its parent owns it: it stays
/// above the parent and is destroyed with it at the latest.
class CPreviewWindow {
public:
    CPreviewWindow(CWnd* parent, const CString& title);
    ~CPreviewWindow();
    CPreviewWindow(const CPreviewWindow&) = delete;
    CPreviewWindow& operator=(const CPreviewWindow&) = delete;

    /// The picture, with `note` (when not empty) beside it. The window holds
    /// what it shows: the construction may go after the call.
    void ShowPicture(const CConstruction& construction, const PreviewRequest& request,
                     const CString& note = CString());
    /// The text instead of a picture. With `activate` FALSE the window does
    /// not take the keyboard focus (it stays on the field a refused data
    /// exchange went back to).
    void ShowText(const CString& text, BOOL activate = TRUE);

    /// What the backend shows it with.
    struct Window;

private:
    std::unique_ptr<Window> window_;
};
