#pragma once

#include <QIcon>
#include <QPoint>

#include <string>

#include "AssignTextureCoordinates.h"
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

    /// The command-line path as passed, and the text the field shows for it:
    /// a name that is not valid in the locale's encoding shows altered, so
    /// the bytes are used for as long as the field shows that text.
    std::string m_argumentPath;
    CString m_argumentShown;
};

/// Where an icon of cx × cy is drawn to stand centred in a client area of
/// the given size: ((width − cx + 1) / 2, (height − cy + 1) / 2), the
/// divisions truncating toward zero.
QPoint CenteredIconPosition(int clientWidth, int clientHeight, int cx, int cy);

/// The dialog's one-line explanation of a job that left it open: an empty
/// path, the loader's message, or reference points that share an axis.
/// Empty when the job ended the dialog.
QString JobStatusText(const JobResult& result);
