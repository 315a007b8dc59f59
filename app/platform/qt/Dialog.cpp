#include "Dialog.h"

#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

#include "DialogWidget.h"
#include "QtString.h"
#include "SignedNumberTyping.h"
#include "StartThread.h"
#include "WinApp.h"

namespace {

/// The printable characters of what a key or an input method would type;
/// control characters (Backspace, Ctrl+V) are not typed text.
QString TypedText(const QString& text)
{
    QString typed;
    for (QChar c : text)
        if (c.isPrint())
            typed += c;
    return typed;
}

/// Lets only digits and one leading minus be typed into an edit field.
/// Pasting is not filtered: the data exchange judges the text.
class SignedNumberFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QString typed;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->matches(QKeySequence::Paste))
                typed = TypedText(key->text());
        } else if (event->type() == QEvent::InputMethod) {
            typed = TypedText(static_cast<QInputMethodEvent*>(event)->commitString());
        }
        const auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!typed.isEmpty() && edit != nullptr) {
            const QString text = edit->text();
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
            if (!KeepsSignedNumber(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                       static_cast<size_t>(text.size())),
                                   static_cast<size_t>(start), static_cast<size_t>(end),
                                   std::u16string_view(reinterpret_cast<const char16_t*>(typed.utf16()),
                                                       static_cast<size_t>(typed.size())))) {
                QApplication::beep();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

/// Drops the user's clicks, keys and wheel turns meant for one window or
/// any of its controls while it lives, so that none waits to be taken later.
class InputDrop : public QObject {
public:
    explicit InputDrop(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputDrop(const InputDrop&) = delete;
    InputDrop& operator=(const InputDrop&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == window_)
                return true;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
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

/// A static text that shortens a text too long for it in the middle and
/// keeps the whole one in its tooltip.
class PathEllipsisLabel : public QLabel {
public:
    using QLabel::QLabel;

    void SetFullText(const QString& text)
    {
        fullText_ = text;
        setText(fontMetrics().elidedText(text, Qt::ElideMiddle, width()));
        setToolTip(text);
    }
    const QString& FullText() const { return fullText_; }

private:
    QString fullText_;
};

/// The base units of `font` as drawn on `device`: the average width of the
/// 52 Latin letters, rounded, and the height.
DialogUnits UnitsOfFont(const QFont& font, const QPaintDevice* device)
{
    const QFontMetrics metrics(font, device);
    const int width = metrics.horizontalAdvance(QString::fromLatin1(kDialogUnitLetters));
    return DialogUnits(MulDiv(width, 1, 52), metrics.height());
}

// A text that is not valid UTF-8 (a file name from the command line in
// another encoding) shows altered in an edit field; its bytes are kept with
// the field and given back for as long as it shows that text unedited.
constexpr char kBytesProperty[] = "sorbeltBytes";

void SetEditText(QLineEdit& edit, const CString& text, const QString& shown)
{
    const bool altered = FromQString(shown) != text;
    edit.setProperty(kBytesProperty, altered ? QVariant(QByteArray::fromStdString(text.Utf8())) : QVariant());
    edit.setText(shown);
}

CString EditText(const QLineEdit& edit)
{
    const QVariant bytes = edit.property(kBytesProperty);
    const QString shown = edit.text();
    if (bytes.isValid() && shown == QString::fromUtf8(bytes.toByteArray()))
        return CString(bytes.toByteArray().toStdString());
    return FromQString(shown);
}

}  // namespace

/// The dialog's window: it passes what happens to it on to the dialog's
/// handlers and holds its controls.
struct CDialog::Backend : QDialog {
    Backend(CDialog& dialog, QWidget* parent) : QDialog(parent), dialog(dialog) {}

    void CreateControls();
    QWidget* CreateControl(const DialogControl& control);
    /// The window's usual painting of the paint event being handled.
    void PaintAsUsual()
    {
        if (paintEvent_ != nullptr)
            QDialog::paintEvent(paintEvent_);
    }

    CDialog& dialog;
    DialogUnits units{4, 8};
    std::vector<std::pair<int, QWidget*>> controls;
    bool created = false;
    bool ended = false;
    /// While RunWhile waits: OK, Cancel and the close box do nothing.
    bool waiting = false;
    int result = -1;
    HICON icon = nullptr;

protected:
    void accept() override
    {
        if (!waiting)
            dialog.OnOK();
    }
    void reject() override
    {
        if (!waiting)
            dialog.OnCancel();
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (waiting)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        paintEvent_ = event;
        dialog.OnPaint();
        paintEvent_ = nullptr;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // F1 is the Help command, which the application's message map routes.
        if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
            if (CWinApp* app = AfxGetApp())
                app->OnCmdMsg(ID_HELP);
            return;
        }
        QDialog::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Focus leaving an edit field while the dialog runs: EN_KILLFOCUS.
        if (event->type() == QEvent::FocusOut && !ended && isVisible())
            for (const auto& [id, widget] : controls)
                if (widget == watched) {
                    dialog.OnEditKillFocus(id);
                    break;
                }
        return QDialog::eventFilter(watched, event);
    }

private:
    QPaintEvent* paintEvent_ = nullptr;
};

QDialog* DialogWidget(const CDialog& dialog)
{
    return static_cast<CDialog::Backend*>(dialog.m_hWnd);
}

const DialogUnits& DialogUnitsOf(const CDialog& dialog)
{
    return static_cast<const CDialog::Backend*>(dialog.m_hWnd)->units;
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* parent)
    : template_(dialogTemplate),
      backend_(std::make_unique<Backend>(*this, parent != nullptr ? parent->m_hWnd : nullptr))
{
    m_hWnd = backend_.get();
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    backend_->CreateControls();
    backend_->ended = false;
    backend_->result = -1;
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
    if (backend_->ended)
        return backend_->result;
    const int result = backend_->exec();
    return backend_->ended ? backend_->result : result;
}

void CDialog::EndDialog(int result)
{
    backend_->ended = true;
    backend_->result = result;
    backend_->done(result);
}

HWND CDialog::GetDlgItem(int id) const
{
    for (const auto& [controlId, widget] : backend_->controls) {
        if (controlId == id && id != IDC_STATIC)
            return widget;
    }
    return nullptr;
}
int CDialog::GetDlgItemText(int id, CString& text) const
{
    QWidget* widget = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = EditText(*edit);
    else if (auto* shortened = dynamic_cast<PathEllipsisLabel*>(widget))
        text = FromQString(shortened->FullText());
    else if (auto* label = qobject_cast<QLabel*>(widget))
        text = FromQString(label->text());
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = FromQString(button->text());
    else
        text.Empty();
    return text.GetLength();
}

void CDialog::SetDlgItemText(int id, const CString& text)
{
    QWidget* widget = GetDlgItem(id);
    const QString shown = ToQString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        SetEditText(*edit, text, shown);
    else if (auto* shortened = dynamic_cast<PathEllipsisLabel*>(widget))
        shortened->SetFullText(shown);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(shown);
}

void CDialog::GotoDlgCtrl(int id)
{
    QWidget* widget = GetDlgItem(id);
    if (widget == nullptr)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}

int CDialog::MessageBox(const CString& text, const CString& caption, UINT type)
{
    const QString title = caption.IsEmpty() ? backend_->windowTitle() : ToQString(caption);
    if ((type & MB_ICONEXCLAMATION) == MB_ICONEXCLAMATION)
        QMessageBox::warning(backend_.get(), title, ToQString(text));
    else
        QMessageBox::information(backend_.get(), title, ToQString(text));
    return IDOK;
}

HICON CDialog::SetIcon(HICON icon, BOOL)
{
    const HICON previous = backend_->icon;
    backend_->icon = icon;
    backend_->setWindowIcon(icon != nullptr ? *icon : QIcon());
    return previous;
}

LRESULT CDialog::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETICON)
        return reinterpret_cast<LRESULT>(SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG));
    if (message == WM_ICONERASEBKGND && wParam != 0) {
        reinterpret_cast<HDC>(wParam)->fillRect(backend_->rect(), backend_->palette().window());
        return 1;
    }
    return 0;
}

BOOL CDialog::IsIconic() const
{
    return backend_->isMinimized() ? TRUE : FALSE;
}

void CDialog::RunWhile(const std::function<void()>& wait)
{
    QEventLoop loop;
    std::thread worker;
    const auto waitThenQuit = [&] {
        wait();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    if (!StartThread(worker, waitThenQuit)) {
        wait();
        return;
    }
    {
        const InputDrop drop(backend_.get());
        backend_->waiting = true;
        loop.exec();
        backend_->waiting = false;
    }
    worker.join();
}

void CDialog::GetClientRect(CRect* client) const
{
    *client = CRect{0, 0, backend_->width(), backend_->height()};
}

void CDialog::Default()
{
    backend_->PaintAsUsual();
}

void CDialog::Backend::CreateControls()
{
    if (created)
        return;
    created = true;

    const DialogTemplate& template_ = dialog.template_;
    setWindowTitle(QString::fromUtf8(template_.caption));
    QFont font(QString::fromLatin1(template_.fontName));
    font.setPointSize(template_.pointSize);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    units = UnitsOfFont(font, this);

    // The template's size is that of the client area; a modal frame is not
    // resized.
    setFixedSize(units.MapX(template_.cx), units.MapY(template_.cy));

    // Created in template order, which makes it the tab order; group boxes
    // go beneath the controls they frame.
    for (const DialogControl& control : template_.controls)
        controls.emplace_back(control.id, CreateControl(control));
    for (const auto& [id, widget] : controls) {
        if (qobject_cast<QGroupBox*>(widget) != nullptr)
            widget->lower();
    }
}

QWidget* CDialog::Backend::CreateControl(const DialogControl& control)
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
            if (waiting)
                return;
            if (id == IDOK)
                dialog.OnOK();
            else if (id == IDCANCEL)
                dialog.OnCancel();
            else
                dialog.OnClicked(id);
        });
        widget = button;
        break;
    }
    case ControlKind::LText: {
        auto* label = (control.style & PathEllipsis) ? new PathEllipsisLabel(text, this) : new QLabel(text, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(text, this);
        edit->setFrame((control.style & Border) != 0);
        if (control.style & SignedNumber)
            edit->installEventFilter(new SignedNumberFilter(edit));
        edit->installEventFilter(this);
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
    const CRect rect = units.Map(control.x, control.y, control.cx, control.cy);
    widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    return widget;
}

struct CPaintDC::Backend {
    explicit Backend(QWidget* window) : painter(window) {}
    QPainter painter;
};

CPaintDC::CPaintDC(CWnd* window) : backend_(std::make_unique<Backend>(window->m_hWnd))
{
}

CPaintDC::~CPaintDC() = default;

HDC CPaintDC::GetSafeHdc() const
{
    return &backend_->painter;
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon)
{
    if (icon == nullptr)
        return FALSE;
    const int size = GetSystemMetrics(SM_CXICON);
    icon->paint(&backend_->painter, QRect(x, y, size, size));
    return TRUE;
}
