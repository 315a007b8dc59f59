#pragma once

#include <memory>
#include <string>

#include "Afx.h"

/// A window of its own beside a dialog that shows a picture, given as SVG
/// text, or instead a text that says why there is none. It opens with the
/// first Show beside its parent (PlaceBeside), never over it, and stays
/// open; each Show replaces what it shows. Its parent owns it: it stays
/// above the parent and is destroyed with it at the latest.
class CPreviewWindow {
public:
    CPreviewWindow(CWnd* parent, const CString& title);
    ~CPreviewWindow();
    CPreviewWindow(const CPreviewWindow&) = delete;
    CPreviewWindow& operator=(const CPreviewWindow&) = delete;

    /// The picture, with `note` (when not empty) beside it.
    void ShowPicture(const std::string& svg, const CString& note = CString());
    void ShowText(const CString& text);

private:
    struct Window;
    std::unique_ptr<Window> window_;
};
