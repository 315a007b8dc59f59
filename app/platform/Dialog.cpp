#include "Dialog.h"

#include <limits>

#include <QApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

/// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure {};

DataExchangeMessage& MessageSink()
{
    static DataExchangeMessage sink;
    return sink;
}

void ShowDataExchangeMessage(CDialog& dialog, const QString& text)
{
    if (MessageSink()) {
        MessageSink()(dialog, text);
        return;
    }
    QMessageBox::warning(&dialog, dialog.windowTitle(), text);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

/// True when `text` holds a character that would be typed into the field
/// and is not a digit. Control characters (Backspace, Ctrl+V) pass.
bool HasTypedNonDigit(const QString& text)
{
    for (QChar c : text) {
        if (c.isPrint() && !IsAsciiDigit(c))
            return true;
    }
    return false;
}

/// Lets only digits be typed into an edit field. Pasting is not filtered:
/// the data exchange judges the text.
class DigitsOnlyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool refuse = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            refuse = !key->matches(QKeySequence::Paste) && HasTypedNonDigit(key->text());
        } else if (event->type() == QEvent::InputMethod) {
            refuse = HasTypedNonDigit(static_cast<QInputMethodEvent*>(event)->commitString());
        }
        if (refuse) {
            QApplication::beep();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

/// A group box drawn as dialogs draw one: the frame fills the control's
/// rectangle, its top edge at half the height of the title, and the title
/// stands in a gap of that edge. (Qt's own group box puts the title above
/// the frame, which would then cut through the controls placed inside.)
class DialogGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        // An etched line: a dark rectangle and, one pixel right of and
        // below it, a light one.
        const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));

        if (title().isEmpty())
            return;
        const int gap = metrics.horizontalAdvance(u' ') / 2 + 1;
        const int left = metrics.averageCharWidth();
        QRect text(left, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(text.adjusted(-gap, 0, gap, 0), palette().window());
        style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }
};

}  // namespace

DataExchangeMessage SetDataExchangeMessage(DataExchangeMessage show)
{
    DataExchangeMessage previous = std::move(MessageSink());
    MessageSink() = std::move(show);
    return previous;
}

bool ParseDialogInteger(const QString& text, int& value)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;

    bool negative = false;
    if (begin < end && (text[begin] == u'-' || text[begin] == u'+')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return false;

    // Accumulated as a magnitude, which may reach one past INT_MAX for
    // INT_MIN.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long magnitude = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!IsAsciiDigit(text[i]))
            return false;
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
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

QLineEdit* CDataExchange::PrepareEditCtrl(int id)
{
    auto* edit = qobject_cast<QLineEdit*>(m_pDlgWnd->GetDlgItem(id));
    Q_ASSERT_X(edit != nullptr, "CDataExchange::PrepareEditCtrl", "no edit field with this id");
    lastControl_ = edit;
    return edit;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && lastControl_ != nullptr) {
        lastControl_->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(lastControl_))
            edit->selectAll();
    }
    throw DataExchangeFailure{};
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    QLineEdit* edit = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = edit->text();
    else
        edit->setText(value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    QLineEdit* edit = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    if (!ParseDialogInteger(edit->text(), value)) {
        ShowDataExchangeMessage(*pDX->m_pDlgWnd, QStringLiteral("Bitte eine ganze Zahl eingeben."));
        pDX->Fail();
    }
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), template_(dialogTemplate), units_(4, 8)
{
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    CreateControls();
    ended_ = false;
    result_ = -1;
    if (OnInitDialog()) {
        for (const DialogControl& control : template_.controls) {
            if (control.style & TabStop) {
                if (QWidget* widget = GetDlgItem(control.id))
                    widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // OnInitDialog may already have ended the dialog.
    if (ended_)
        return result_;
    const int result = exec();
    return ended_ ? result_ : result;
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

void CDialog::EndDialog(int result)
{
    ended_ = true;
    result_ = result;
    done(result);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    for (const auto& [controlId, widget] : controls_) {
        if (controlId == id && id != IDC_STATIC)
            return widget;
    }
    return nullptr;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}

void CDialog::CreateControls()
{
    if (created_)
        return;
    created_ = true;

    setWindowTitle(QString::fromUtf8(template_.caption));
    QFont font(QString::fromLatin1(template_.fontName));
    font.setPointSize(template_.pointSize);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    units_ = DialogUnits::FromFont(font, this);

    // The template's size is that of the client area; a modal frame is not
    // resized.
    setFixedSize(units_.MapX(template_.cx), units_.MapY(template_.cy));

    // Created in template order, which makes it the tab order; group boxes
    // go beneath the controls they frame.
    for (const DialogControl& control : template_.controls)
        controls_.emplace_back(control.id, CreateControl(control));
    for (const auto& [id, widget] : controls_) {
        if (qobject_cast<QGroupBox*>(widget) != nullptr)
            widget->lower();
    }
}

QWidget* CDialog::CreateControl(const DialogControl& control)
{
    const QString text = QString::fromUtf8(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::DefPushButton:
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, this);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        const int id = control.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == IDOK)
                OnOK();
            else if (id == IDCANCEL)
                OnCancel();
            else
                emit Clicked(id);
        });
        widget = button;
        break;
    }
    case ControlKind::LText: {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, this);
        edit->setFrame((control.style & Border) != 0);
        if (control.style & Number)
            edit->installEventFilter(new DigitsOnlyFilter(edit));
        widget = edit;
        break;
    }
    case ControlKind::GroupBox: {
        auto* box = new DialogGroupBox(text, this);
        // Only a frame: clicks go through to the controls inside it.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        widget = box;
        break;
    }
    }
    if (control.kind != ControlKind::LText && control.kind != ControlKind::GroupBox)
        widget->setFocusPolicy((control.style & TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    widget->setGeometry(units_.Map(control.x, control.y, control.cx, control.cy));
    return widget;
}
