/*
 * Shows either a drawn construction with an optional note or a plain message in one reusable
 * window beside the dialog. The constructor builds both pages in a stacked layout without showing
 * anything. ShowPicture and ShowText each fill their page, make it the current one and then call
 * Raise, which places, shows and lifts the window.
 */
#include "PreviewWindow.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QStackedLayout>
#include <QWidget>

#include "Dialog.h"
#include "PreviewPlacement.h"
#include "PreviewSvg.h"
#include "QtString.h"

/// The window: a picture with a note above it, or a text.
struct CPreviewWindow::Window {
    // Held by value although it has a Qt parent: it must be destroyed before that parent, which
    // would otherwise delete it as a child.
    QWidget widget;
    // This and the pointers below belong to Qt's parent tree under `widget` and are not deleted
    // here.
    QWidget* page = nullptr;
    QLabel* note = nullptr;
    QSvgWidget* picture = nullptr;
    QLabel* text = nullptr;
    QStackedLayout* layout = nullptr;
    // Set by the first Raise and never cleared, so a window the user has moved stays there.
    bool placed = false;

    void Raise(bool activate = true)
    {
        if (!placed) {
            // Beside the dialog's frame, within the screen's free area; the
            // window's frame is taken to be as wide as the dialog's.
            placed = true;
            const QWidget* dialog = widget.parentWidget();
            const QRect frame = dialog->frameGeometry();
            const QRect area = dialog->screen()->availableGeometry();
            const QMargins margins(dialog->geometry().left() - frame.left(), dialog->geometry().top() - frame.top(),
                                   frame.right() - dialog->geometry().right(),
                                   frame.bottom() - dialog->geometry().bottom());
            // QRect's right and bottom are the last pixel inside, hence the + 1: left 100 and
            // width 400 give right() 499, passed as 500.
            const CRect place = PlaceBeside({frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1},
                                            {area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                                            980 + margins.left() + margins.right(),
                                            620 + margins.top() + margins.bottom());
            // The placement counts the frame, setGeometry does not: with side margins of 8, a
            // placed width of 996 leaves 980.
            widget.setGeometry(QRect(place.left, place.top, place.Width(), place.Height()).marginsRemoved(margins));
        }
        if (!widget.isVisible()) {
            // Has to be set before show(), which reads it.
            widget.setAttribute(Qt::WA_ShowWithoutActivating, !activate);
            widget.show();
        }
        widget.raise();
        if (activate)
            widget.activateWindow();
    }
};

CPreviewWindow::CPreviewWindow(CWnd* parent, const CString& title) : window_(std::make_unique<Window>())
{
    QWidget& widget = window_->widget;
    // A window of its own that the dialog owns (transient for it): kept
    // above it, and destroyed with it.
    widget.setParent(parent != nullptr ? parent->m_hWnd : nullptr, Qt::Window);
    widget.setObjectName(QStringLiteral("preview"));
    widget.setWindowTitle(ToQString(title));
    window_->page = new QWidget(&widget);
    window_->note = new QLabel(window_->page);
    window_->note->setWordWrap(true);
    window_->note->setTextFormat(Qt::PlainText);
    window_->picture = new QSvgWidget(window_->page);
    window_->picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    auto* column = new QVBoxLayout(window_->page);
    column->addWidget(window_->note);
    // The stretch of 1 gives the picture the spare height.
    column->addWidget(window_->picture, 1);
    window_->text = new QLabel(&widget);
    window_->text->setAlignment(Qt::AlignCenter);
    window_->text->setWordWrap(true);
    window_->text->setMargin(24);
    window_->layout = new QStackedLayout(&widget);
    window_->layout->addWidget(window_->page);
    window_->layout->addWidget(window_->text);
}

// Defined here, where Window is a complete type, as deleting it requires.
CPreviewWindow::~CPreviewWindow() = default;

void CPreviewWindow::ShowPicture(const CConstruction& construction, const PreviewRequest& request, const CString& note)
{
    // Qt draws the picture from its SVG text, the checker as squares: its
    // SVG module draws no patterns.
    PreviewRequest squares = request;
    squares.explicitChecker = true;
    const std::string svg = RenderPreviewSvg(construction, squares).svg;
    window_->picture->load(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    // The mode is kept with the loaded document, so each load needs it again.
    window_->picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    window_->note->setText(ToQString(note));
    window_->note->setVisible(!note.IsEmpty());
    window_->layout->setCurrentWidget(window_->page);
    window_->Raise();
}

// With `activate` FALSE the keyboard focus stays where it is.
void CPreviewWindow::ShowText(const CString& text, BOOL activate)
{
    window_->text->setText(ToQString(text));
    window_->layout->setCurrentWidget(window_->text);
    window_->Raise(activate != FALSE);
}
