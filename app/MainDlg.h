#pragma once

#include <string>

#include <QIcon>
#include <QPoint>

#include "AssignTextureCoordinates.h"
#include "ConsoleDiagnostics.h"
#include "Dialog.h"

class QPaintEvent;

/// The main dialog: the construction file and two reference points. OK runs
/// the texture coordinate job.
class CMainDlg : public CDialog, public CTextureJobDialog {
    Q_OBJECT

public:
    explicit CMainDlg(QWidget* parent = nullptr);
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
    QIcon m_hIcon;

    // What the job takes from its dialog.
    int UpdateData(int saveAndValidate) override;
    TextureJobMembers JobMembers() const override;
    void EndDialogOK() override;

    /// The icon shown while the minimized dialog is dragged.
    QIcon OnQueryDragIcon() const;

    /// Where the job's diagnostics are shown besides the status line: the
    /// process's console unless it is given another sink, which must outlive
    /// the dialog's use of it.
    void SetConsole(DiagnosticSink& console) { console_ = &console; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    /// Minimized, draws the icon centred in the client area; otherwise the
    /// usual painting.
    void OnPaint(QPaintEvent* event);
    /// "Durchsuchen": fills the path from a file dialog.
    void OnBrowse();

    void paintEvent(QPaintEvent* event) override;

private:
    void SetStatusText(const QString& text);

    ConsoleDiagnostics processConsole_;
    DiagnosticSink* console_ = &processConsole_;
};

/// Where an icon of cx × cy is drawn to stand centred in a client area of
/// the given size: ((width − cx + 1) / 2, (height − cy + 1) / 2), the
/// divisions truncating toward zero.
QPoint CenteredIconPosition(int clientWidth, int clientHeight, int cx, int cy);

/// The dialog's one-line explanation of a job that left it open: an empty
/// path, the loader's last message (`lastMessageLine`, in the file system's
/// encoding), or reference points that share an axis. Empty when the job
/// ended the dialog.
QString JobStatusText(const JobResult& result, const std::string& lastMessageLine);
