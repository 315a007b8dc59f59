#include "DataExchange.h"

#include <limits>
#include <string>

#include "Dialog.h"

namespace {

/// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure {};

DataExchangeMessage& MessageSink()
{
    static DataExchangeMessage sink;
    return sink;
}

void ShowDataExchangeMessage(CDialog& dialog, const CString& text)
{
    if (MessageSink()) {
        MessageSink()(dialog, text);
        return;
    }
    dialog.MessageBox(text, CString(), MB_OK | MB_ICONEXCLAMATION);
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

DataExchangeMessage SetDataExchangeMessage(DataExchangeMessage show)
{
    DataExchangeMessage previous = std::move(MessageSink());
    MessageSink() = std::move(show);
    return previous;
}

bool ParseDialogInteger(const CString& field, int& value)
{
    const std::string& text = field.Utf8();
    size_t begin = 0;
    size_t end = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;

    bool negative = false;
    if (begin < end && (text[begin] == '-' || text[begin] == '+')) {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end)
        return false;

    // Accumulated as a magnitude, which may reach one past INT_MAX for
    // INT_MIN.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long magnitude = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

CDataExchange::CDataExchange(CDialog* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

void CDataExchange::PrepareEditCtrl(int id)
{
    lastControl_ = id;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && lastControl_ != IDC_STATIC)
        m_pDlgWnd->GotoDlgCtrl(lastControl_);
    throw DataExchangeFailure{};
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->GetDlgItemText(id, value);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(id, CString(std::to_string(value)));
        return;
    }
    CString text;
    pDX->m_pDlgWnd->GetDlgItemText(id, text);
    if (!ParseDialogInteger(text, value)) {
        ShowDataExchangeMessage(*pDX->m_pDlgWnd, CString(kIntegerRefusal));
        pDX->Fail();
    }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}
