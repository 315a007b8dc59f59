#include "MainDlg.h"

#include <new>
#include <optional>
#include <string>

#include "Construction.h"
#include "DialogCommandLine.h"
#include "FileDialog.h"
#include "FileErrorText.h"
#include "KeptDiagnostics.h"
#include "PreviewSvg.h"
#include "Resource.h"
#include "TextureTextCheck.h"
#include "WinApp.h"

CMainDlg::CMainDlg(CWnd* pParent)
    : CDialog(kMainDialogTemplate, pParent), m_hIcon(AfxLoadIcon(IDR_MAINFRAME))
{
}

CMainDlg::~CMainDlg() = default;

void CMainDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PATH, m_path);
    DDX_Text(pDX, IDC_X1, m_x1);
    DDX_Text(pDX, IDC_X2, m_x2);
    DDX_Text(pDX, IDC_Y1, m_y1);
    DDX_Text(pDX, IDC_Y2, m_y2);
    DDX_Text(pDX, IDC_TEXX1, m_texX1);
    DDX_Text(pDX, IDC_TEXX2, m_texX2);
    DDX_Text(pDX, IDC_TEXY1, m_texY1);
    DDX_Text(pDX, IDC_TEXY2, m_texY2);
}

BOOL CMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    if (const char* path = DialogPathArgument(afxArgc, afxArgv))
        m_path = CString(path);
    UpdateData(FALSE);
    return TRUE;
}

void CMainDlg::OnOK()
{
    CString shown;
    GetDlgItemText(IDC_STATUS, shown);
    SetDlgItemText(IDC_STATUS, CString());
    KeptDiagnostics diagnostics(*console_);
    std::optional<JobResult> ran;
    try {
        ran = AssignTextureCoordinates(*this, diagnostics);
    } catch (const std::bad_alloc&) {
        // The file layer answers for a save short of memory itself: the
        // file was read at most.
        SetDlgItemText(IDC_STATUS, CString("Nicht genug Speicher; die Datei blieb, wie sie war."));
        return;
    }
    // A refused field: the exchange has said why and gone back to it; the
    // status line stays as it was.
    if (!ran) {
        SetDlgItemText(IDC_STATUS, shown);
        return;
    }
    const JobResult& result = *ran;
    // The texts keep the value they read; the user learns what that is.
    std::string status = JobStatusText(result, diagnostics.LastMessageLine()).Utf8();
    const std::string texts = TextureTextsStatus(result.plan);
    if (!texts.empty())
        status += (status.empty() ? "" : " ") + texts;
    SetDlgItemText(IDC_STATUS, CString(status));
    texturesStatus_ = status == texts ? texts : std::string();
}

int CMainDlg::UpdateData(int saveAndValidate)
{
    return CDialog::UpdateData(saveAndValidate);
}

TextureJob CMainDlg::JobMembers() const
{
    // The path in UTF-8, as the file layer takes it on every system; the
    // texture texts are read in their ASCII decimal form only.
    return {.m_path = m_path.Utf8(),
            .points = {.x1 = m_x1,
                       .y1 = m_y1,
                       .texX1 = m_texX1.Utf8(),
                       .texY1 = m_texY1.Utf8(),
                       .x2 = m_x2,
                       .y2 = m_y2,
                       .texX2 = m_texX2.Utf8(),
                       .texY2 = m_texY2.Utf8()},
            .backupPath = {}};
}

void CMainDlg::EndDialogOK()
{
    CDialog::OnOK();
}

void CMainDlg::OnClicked(int id)
{
    if (id == IDC_BROWSE)
        OnBrowse();
    else if (id == IDC_PREVIEW)
        OnPreview();
}

void CMainDlg::OnPreview()
{
    if (!preview_)
        preview_ = std::make_unique<CPreviewWindow>(this, "Vorschau");
    // A field the exchange refused holds no value to draw with; the focus
    // stays on it, where the exchange put it.
    if (!UpdateData(TRUE)) {
        preview_->ShowText(kIntegerRefusal, FALSE);
        return;
    }
    const TextureJob members = JobMembers();
    const TexturePlan plan = PlanTexture(members.points);
    // The texts that are not read whole, in the status line and beside the
    // picture, before OK.
    const std::string texts = TextureTextsStatus(plan);
    ShowTextureTextsStatus(texts);
    // The same words as the status line after OK.
    const auto showWhy = [&](JobOutcome outcome, const std::string& lastMessageLine,
                             const LoadFailure& loadFailure = {}) {
        JobResult result;
        result.outcome = outcome;
        result.plan = plan;
        result.loadFailure = loadFailure;
        preview_->ShowText(JobStatusText(result, lastMessageLine));
    };
    if (members.m_path.empty())
        return showWhy(JobOutcome::EmptyPath, "");
    // Kept only: the picture window says what went wrong, and nothing waits
    // for a reply on the console.
    KeptDiagnostics diagnostics;
    CConstruction construction;
    construction.LoadConstruction(members.m_path.c_str(), diagnostics);
    if (!construction.loaded)
        return showWhy(JobOutcome::NotLoaded, diagnostics.LastMessageLine(), construction.loadFailure);
    if (!plan.Ready())
        return showWhy(JobOutcome::UnusablePoints, "");

    const size_t slash = members.m_path.find_last_of("/\\");
    PreviewRequest request;
    request.title = slash == std::string::npos ? members.m_path : members.m_path.substr(slash + 1);
    request.map = PreviewMapOf(plan);
    preview_->ShowPicture(construction, request, CString(texts));
}

void CMainDlg::OnEditKillFocus(int id)
{
    if (id != IDC_TEXX1 && id != IDC_TEXY1 && id != IDC_TEXX2 && id != IDC_TEXY2)
        return;
    // The fields' texts as they stand, without the data exchange: it would
    // refuse a coordinate field that is being edited with a message box.
    ReferencePoints texts;
    CString text;
    GetDlgItemText(IDC_TEXX1, text), texts.texX1 = text.Utf8();
    GetDlgItemText(IDC_TEXY1, text), texts.texY1 = text.Utf8();
    GetDlgItemText(IDC_TEXX2, text), texts.texX2 = text.Utf8();
    GetDlgItemText(IDC_TEXY2, text), texts.texY2 = text.Utf8();
    ShowTextureTextsStatus(TextureTextsStatus(PlanTexture(texts)));
}

void CMainDlg::ShowTextureTextsStatus(const std::string& texts)
{
    // Another status (why OK left the dialog open) gives way only to a
    // warning, and a warning only to a newer one or to none.
    CString shown;
    GetDlgItemText(IDC_STATUS, shown);
    if (!texts.empty() || shown.Utf8() == texturesStatus_)
        SetDlgItemText(IDC_STATUS, CString(texts));
    texturesStatus_ = texts;
}

void CMainDlg::OnBrowse()
{
    UpdateData(TRUE);
    CFileDialog dialog(TRUE, "kon", m_path, 0, "Konstruktion|*.kon|Alle Dateien|*.*", this);
    if (dialog.DoModal() == IDOK && !dialog.GetPathName().IsEmpty())
        m_path = dialog.GetPathName();
    UpdateData(FALSE);
}

void CMainDlg::OnPaint()
{
    if (!IsIconic()) {
        Default();
        return;
    }
    // Window systems that draw a minimized window themselves show the window
    // icon instead; this paints it where one does not.
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const CPoint at = CenteredIconPosition(rect.Width(), rect.Height(), cx, cy);
    dc.DrawIcon(at.x, at.y, m_hIcon);
}

HICON CMainDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

CPoint CenteredIconPosition(int clientWidth, int clientHeight, int cx, int cy)
{
    return CPoint{(clientWidth - cx + 1) / 2, (clientHeight - cy + 1) / 2};
}

namespace {

// "Punkt2 TexX "0,5" ergibt 0: ...", or empty: short, for the one line.
std::string TextureTextStatus(const char* field, const std::string& text, const TextureTextCheck& check)
{
    std::string reason;
    switch (check.problem) {
    case TextureTextProblem::None:
    case TextureTextProblem::Empty:
        return "";
    case TextureTextProblem::NotANumber:
        reason = "keine Zahl";
        break;
    case TextureTextProblem::DecimalComma:
        reason = "Dezimalzeichen ist der Punkt";
        break;
    case TextureTextProblem::TextAfterNumber:
        reason = "\"" + std::string(check.rest) + "\" wird nicht gelesen";
        break;
    }
    return std::string(field) + " \"" + text + "\" ergibt " + TextureValueText(check.value) + ": " + reason + ".";
}

}  // namespace

std::string TextureTextsStatus(const TexturePlan& plan)
{
    const ReferencePoints& p = plan.points;
    const struct {
        const char* field;
        const std::string& text;
        const TextureTextCheck& check;
    } fields[] = {{"Punkt1 TexX", p.texX1, plan.texX1},
                  {"Punkt1 TexY", p.texY1, plan.texY1},
                  {"Punkt2 TexX", p.texX2, plan.texX2},
                  {"Punkt2 TexY", p.texY2, plan.texY2}};
    std::string status;
    for (const auto& [field, text, check] : fields) {
        const std::string one = TextureTextStatus(field, text, check);
        if (!one.empty())
            status += (status.empty() ? "" : " ") + one;
    }
    return status;
}

CString JobStatusText(const JobResult& result, const std::string& lastMessageLine)
{
    switch (result.outcome) {
    case JobOutcome::EmptyPath:
        return "Keine Datei angegeben.";
    case JobOutcome::NotLoaded:
        // The loader's message for a read the system refused is that of a
        // short read; the status names the system's error instead.
        if (result.loadFailure.cause == LoadCause::ReadFailed)
            return CString("Die Datei konnte nicht gelesen werden: " + SystemErrorWords(result.loadFailure.error) +
                           ".");
        return lastMessageLine.empty() ? CString("Die Datei wurde nicht geladen.") : CString(lastMessageLine);
    case JobOutcome::UnusablePoints: {
        const SpannedAxes spanned = result.plan.spanned;
        if (!spanned.x && !spanned.y)
            return "Punkt1 und Punkt2 haben dasselbe X und dasselbe Y.";
        if (!spanned.Both())
            return !spanned.x ? "Punkt1 und Punkt2 haben dasselbe X." : "Punkt1 und Punkt2 haben dasselbe Y.";
        // A map whose slope or offset float32 does not hold.
        const SpannedAxes held = result.plan.held;
        return !held.x && !held.y ? "Die Texturwerte für X und Y sind zu groß für eine Abbildung."
               : !held.x          ? "Die Texturwerte für X sind zu groß für eine Abbildung."
                                  : "Die Texturwerte für Y sind zu groß für eine Abbildung.";
    }
    case JobOutcome::SaveFailed:
        return CString((lastMessageLine.empty() ? std::string("Die Datei wurde nicht gespeichert.") : lastMessageLine) +
                       " Die Datei ist unverändert.");
    case JobOutcome::NoPoints:  // the dialog maps with its own reference points
    case JobOutcome::Mapped:
    case JobOutcome::Saved:
        break;
    }
    return CString();
}
