#pragma once

#include <memory>
#include <string>

#include "Afx.h"

/// A window of its own beside a dialog that shows a picture, given as SVG
/// text, or instead a text that says why there is none. It opens with the
/// first Show and stays open; each Show replaces what it shows. It belongs
/// to its parent's life: destroyed with it at the latest.
class CPreviewWindow {
public:
    CPreviewWindow(CWnd* parent, const CString& title);
    ~CPreviewWindow();
    CPreviewWindow(const CPreviewWindow&) = delete;
    CPreviewWindow& operator=(const CPreviewWindow&) = delete;

    void ShowPicture(const std::string& svg);
    void ShowText(const CString& text);

private:
    struct Window;
    std::unique_ptr<Window> window_;
};
