#include "PreviewWindow.h"

#include <QLabel>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QStackedLayout>
#include <QWidget>

#include "QtString.h"

/// The window: a picture and a text, one of them shown.
struct CPreviewWindow::Window {
    QWidget widget;
    QSvgWidget* picture = nullptr;
    QLabel* text = nullptr;
    QStackedLayout* layout = nullptr;

    void Raise()
    {
        if (!widget.isVisible()) {
            widget.resize(980, 620);
            widget.show();
        }
        widget.raise();
        widget.activateWindow();
    }
};

CPreviewWindow::CPreviewWindow(CWnd* parent, const CString& title) : window_(std::make_unique<Window>())
{
    QWidget& widget = window_->widget;
    // A window of its own, kept above the dialog it belongs to.
    widget.setParent(parent, Qt::Window);
    widget.setObjectName(QStringLiteral("preview"));
    widget.setWindowTitle(ToQString(title));
    window_->picture = new QSvgWidget(&widget);
    window_->picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    window_->text = new QLabel(&widget);
    window_->text->setAlignment(Qt::AlignCenter);
    window_->text->setWordWrap(true);
    window_->text->setMargin(24);
    window_->layout = new QStackedLayout(&widget);
    window_->layout->addWidget(window_->picture);
    window_->layout->addWidget(window_->text);
}

CPreviewWindow::~CPreviewWindow() = default;

void CPreviewWindow::ShowPicture(const std::string& svg)
{
    window_->picture->load(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    window_->picture->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    window_->layout->setCurrentWidget(window_->picture);
    window_->Raise();
}

void CPreviewWindow::ShowText(const CString& text)
{
    window_->text->setText(ToQString(text));
    window_->layout->setCurrentWidget(window_->text);
    window_->Raise();
}
