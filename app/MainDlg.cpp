#include "MainDlg.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include "FileDialog.h"
#include "KeptDiagnostics.h"
#include "Resource.h"
#include "WinApp.h"

CMainDlg::CMainDlg(QWidget* parent) : CDialog(kMainDialogTemplate, parent)
{
    m_hIcon.addFile(QString::fromLatin1(kMainFrameIcon32), QSize(32, 32));
    m_hIcon.addFile(QString::fromLatin1(kMainFrameIcon16), QSize(16, 16));
    connect(this, &CDialog::Clicked, this, [this](int id) {
        if (id == IDC_BROWSE)
            OnBrowse();
    });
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
    // One icon in both sizes serves as the big and the small one.
    setWindowIcon(m_hIcon);
    if (afxArgc >= 2)
        m_path = QFile::decodeName(afxArgv[1]);
    UpdateData(FALSE);
    return TRUE;
}

void CMainDlg::OnOK()
{
    SetStatusText(QString());
    KeptDiagnostics diagnostics(*console_);
    const JobResult result = AssignTextureCoordinates(*this, diagnostics);
    SetStatusText(JobStatusText(result, diagnostics.LastMessageLine()));
}

int CMainDlg::UpdateData(int saveAndValidate)
{
    return CDialog::UpdateData(saveAndValidate);
}

TextureJobMembers CMainDlg::JobMembers() const
{
    // The path in the file system's own encoding, for fopen; the texture
    // texts are read in their ASCII decimal form only.
    return {.m_path = QFile::encodeName(m_path).toStdString(),
            .points = {.x1 = m_x1,
                       .y1 = m_y1,
                       .texX1 = m_texX1.toStdString(),
                       .texY1 = m_texY1.toStdString(),
                       .x2 = m_x2,
                       .y2 = m_y2,
                       .texX2 = m_texX2.toStdString(),
                       .texY2 = m_texY2.toStdString()}};
}

void CMainDlg::EndDialogOK()
{
    CDialog::OnOK();
}

void CMainDlg::OnBrowse()
{
    UpdateData(TRUE);
    CFileDialog dialog(TRUE, QStringLiteral("kon"), m_path, 0,
                       QStringLiteral("Konstruktion|*.kon|Alle Dateien|*.*"), this);
    if (dialog.DoModal() == IDOK && !dialog.GetPathName().isEmpty())
        m_path = dialog.GetPathName();
    UpdateData(FALSE);
}

void CMainDlg::paintEvent(QPaintEvent* event)
{
    OnPaint(event);
}

void CMainDlg::OnPaint(QPaintEvent* event)
{
    if (!isMinimized()) {
        CDialog::paintEvent(event);
        return;
    }
    // Window systems that draw a minimized window themselves show the window
    // icon instead; this paints it where one does not.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int cx = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    const int cy = cx;
    const QPoint at = CenteredIconPosition(width(), height(), cx, cy);
    m_hIcon.paint(&painter, QRect(at, QSize(cx, cy)));
}

QIcon CMainDlg::OnQueryDragIcon() const
{
    return m_hIcon;
}

void CMainDlg::SetStatusText(const QString& text)
{
    auto* status = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS));
    if (status == nullptr)
        return;
    // A long path is shortened in the middle; the whole text stays in the
    // tooltip.
    status->setText(status->fontMetrics().elidedText(text, Qt::ElideMiddle, status->width()));
    status->setToolTip(text);
}

QPoint CenteredIconPosition(int clientWidth, int clientHeight, int cx, int cy)
{
    return QPoint((clientWidth - cx + 1) / 2, (clientHeight - cy + 1) / 2);
}

QString JobStatusText(const JobResult& result, const std::string& lastMessageLine)
{
    switch (result.outcome) {
    case JobOutcome::EmptyPath:
        return QStringLiteral("Keine Datei angegeben.");
    case JobOutcome::NotLoaded:
        if (lastMessageLine.empty())
            return QStringLiteral("Die Datei wurde nicht geladen.");
        return QString::fromLocal8Bit(lastMessageLine);
    case JobOutcome::UnusablePoints: {
        const SpannedAxes spanned = AxesSpanned(result.points);
        if (!spanned.x && !spanned.y)
            return QStringLiteral("Punkt1 und Punkt2 haben dasselbe X und dasselbe Y.");
        return !spanned.x ? QStringLiteral("Punkt1 und Punkt2 haben dasselbe X.")
                          : QStringLiteral("Punkt1 und Punkt2 haben dasselbe Y.");
    }
    case JobOutcome::NoPoints:  // the dialog maps with its own reference points
    case JobOutcome::Saved:
    case JobOutcome::SaveFailed:
        break;
    }
    return QString();
}
