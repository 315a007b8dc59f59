#pragma once

#include <memory>
#include <string>

#include "AssignTextureCoordinates.h"
#include "Dialog.h"
#include "DialogConsole.h"
#include "PreviewWindow.h"

/// The main dialog: the construction file and two reference points. OK runs
/// the texture coordinate job.
class CMainDlg : public CDialog, public CTextureJobDialog {
public:
    explicit CMainDlg(CWnd* pParent = nullptr);
    ~CMainDlg() override;

    CString m_path;
    int m_x1 = 0;
    int m_x2 = 0;
    int m_y1 = 0;
    int m_y2 = 0;
    CString m_texX1;
    CString m_texX2;
    CString m_texY1;
    CString m_texY2;
    /// The application icon; shared, not owned.
    HICON m_hIcon;

    // What the job takes from its dialog.
    int UpdateData(int saveAndValidate) override;
    TextureJob JobMembers() const override;
    void EndDialogOK() override;

    /// The icon shown while the minimized dialog is dragged.
    HICON OnQueryDragIcon() override;

    /// Where the job's diagnostics are shown besides the status line: the
    /// process's console, the dialog painted while it waits for the reply
    /// (DialogConsole), unless it is given another sink, which must outlive
    /// the dialog's use of it.
    void SetConsole(DiagnosticSink& console) { console_ = &console; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    /// Minimized, draws the icon centred in the client area; otherwise the
    /// usual painting.
    void OnPaint() override;
    void OnClicked(int id) override;
    /// Leaving a texture field names the texture texts not read whole in the
    /// status line, before OK.
    void OnEditKillFocus(int id) override;

    /// "Durchsuchen": fills the path from a file dialog.
    void OnBrowse();
    /// "Vorschau": shows the picture of the mapping the fields give, in a
    /// window of its own, or why there is none; writes nothing.
    void OnPreview();

private:
    /// Shows the warnings about the texture texts (empty: none) in the
    /// status line.
    void ShowTextureTextsStatus(const std::string& texts);

    std::unique_ptr<CPreviewWindow> preview_;
    /// The warnings the status line shows, empty when it shows none.
    std::string texturesStatus_;
    DialogConsole processConsole_{*this, m_path};
    DiagnosticSink* console_ = &processConsole_;
};

/// Where an icon of cx × cy is drawn to stand centred in a client area of
/// the given size: ((width − cx + 1) / 2, (height − cy + 1) / 2), the
/// divisions truncating toward zero.
CPoint CenteredIconPosition(int clientWidth, int clientHeight, int cx, int cy);

/// The dialog's one-line explanation of a job that left it open: an empty
/// path, the loader's or the saver's last message (`lastMessageLine`), the
/// system's error of a read it refused, or reference points that share an
/// axis. Empty when the job ended the dialog.
CString JobStatusText(const JobResult& result, const std::string& lastMessageLine);

/// What the dialog adds to its status line for each texture text that is not
/// read whole ("0,5" reads 0), naming the field, the text and the value read;
/// empty when every text is one number. An empty field reads 0 unremarked:
/// the fields start empty.
std::string TextureTextsStatus(const TexturePlan& plan);
