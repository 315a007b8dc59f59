#include "FileDialog.h"
#include "FileFilter.h"

#include <commdlg.h>

#include <vector>

#include "Dialog.h"
#include "WideText.h"

namespace {

/// Room for the longest path the wide calls take.
constexpr size_t kPathRoom = 32768;

}  // namespace

std::wstring SystemFilter(const CString& filter)
{
    const std::wstring wide = WideText(filter);
    std::vector<std::wstring> parts;
    for (size_t begin = 0;;) {
        const size_t end = wide.find(L'|', begin);
        parts.push_back(wide.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin));
        if (end == std::wstring::npos)
            break;
        begin = end + 1;
    }
    // Pairs of a name and its patterns, up to an empty name ("...||"). The
    // system's dialog shows the name alone: the patterns go beside it.
    std::wstring result;
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
        result += parts[i] + L" (" + parts[i + 1] + L")";
        result += L'\0';
        result += parts[i + 1];
        result += L'\0';
    }
    result += L'\0';
    return result;
}

int CFileDialog::DoModal()
{
    std::vector<wchar_t> file(kPathRoom, L'\0');
    const std::wstring start = WideText(fileName_);
    if (start.size() < file.size())
        start.copy(file.data(), start.size());
    const std::wstring filter = SystemFilter(filter_);
    const std::wstring extension = WideText(defaultExtension_);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = parent_ != nullptr ? parent_->m_hWnd : nullptr;
    dialog.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The read-only box stays hidden: nothing here would heed it.
    dialog.Flags = flags_ | OFN_EXPLORER | OFN_HIDEREADONLY;

    pathName_.Empty();
    const BOOL chosen = openFileDialog_ ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
    if (!chosen)
        return IDCANCEL;
    pathName_ = TextOf(file.data());
    return IDOK;
}
