#include "moxprint/preview/PreviewStatusBar.h"

#include "moxprint.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {

constexpr int kZoomWidth = 40;
constexpr int kPageWidth = 77;
constexpr int kScrollerWidth = 208;
constexpr int kStatusWidth = 250;

}  // namespace

MoxStatusBar::MoxStatusBar(uint32_t openFlags, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(3);
    zoom_ = new QLabel(this);
    zoom_->setMinimumWidth(kZoomWidth);
    zoom_->setFrameShape(QFrame::StyledPanel);
    zoom_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(zoom_);
    page_ = new QPushButton(this);
    page_->setFlat(true);
    page_->setFixedWidth(kPageWidth);
    page_->setFocusPolicy(Qt::TabFocus);
    connect(page_, &QPushButton::clicked, this, &MoxStatusBar::pageSegmentClicked);
    layout->addWidget(page_);
    scroller_ = new QScrollBar(Qt::Horizontal, this);
    scroller_->setFixedWidth(kScrollerWidth);
    scroller_->setSingleStep(1);
    scroller_->setPageStep(10);
    scroller_->setAccessibleName(QStringLiteral("Page scroll bar"));
    scroller_->setVisible(!(openFlags & MOX_OPEN_NO_PAGE_SCROLLER));
    connect(scroller_, &QScrollBar::valueChanged, this, [this](int value) {
        SetPageText(QStringLiteral("%1 / %2").arg(value).arg(pageCount_));
        emit pageChosen(value);
    });
    connect(scroller_, &QScrollBar::sliderMoved, this, [this](int value) {
        SetPageText(QStringLiteral("%1 / %2").arg(value).arg(pageCount_));
    });
    layout->addWidget(scroller_);
    status_ = new QLabel(this);
    status_->setMinimumWidth(kStatusWidth);
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setVisible(!(openFlags & MOX_OPEN_NO_STATUS_TEXT));
    layout->addWidget(status_);
    meter_ = new QProgressBar(this);
    meter_->setRange(0, 100);
    meter_->setMaximumWidth(120);
    meter_->setAccessibleName(QStringLiteral("Progress"));
    meter_->hide();
    layout->addWidget(meter_);
    layout->addStretch(1);
}

void MoxStatusBar::SetToolTips(const QString& zoom, const QString& page, const QString& status)
{
    zoom_->setToolTip(zoom);
    zoom_->setAccessibleName(zoom);
    page_->setToolTip(page);
    page_->setAccessibleName(page);
    status_->setToolTip(status);
    status_->setAccessibleName(status);
}

void MoxStatusBar::SetZoomText(const QString& text) { zoom_->setText(text); }
void MoxStatusBar::SetPageText(const QString& text) { page_->setText(text); }
QString MoxStatusBar::ZoomText() const { return zoom_->text(); }
QString MoxStatusBar::PageText() const { return page_->text(); }
void MoxStatusBar::SetStatusText(const QString& text) { status_->setText(text); }
QString MoxStatusBar::StatusText() const { return status_->text(); }

void MoxStatusBar::SetPageRange(int count, int visible, bool tracking)
{
    pageCount_ = count;
    const QSignalBlocker block(scroller_);
    scroller_->setRange(1, std::max(1, count));
    scroller_->setValue(visible);
    scroller_->setTracking(tracking);
}

void MoxStatusBar::OpenPageBox(int visiblePage)
{
    if (!pageBox_) {
        pageBox_ = new QLineEdit(this);
        pageBox_->setAlignment(Qt::AlignRight);
        pageBox_->setAccessibleName(page_->toolTip());
        pageBox_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*")), pageBox_));
        pageBox_->installEventFilter(this);
    }
    pageBox_->setGeometry(page_->geometry());
    pageBox_->setText(QString::number(visiblePage));
    pageBox_->selectAll();
    pageBox_->show();
    pageBox_->raise();
    pageBox_->setFocus(Qt::OtherFocusReason);
}

void MoxStatusBar::ClosePageBox()
{
    if (pageBox_ && pageBox_->isVisible()) {
        pageBox_->hide();
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
    }
}

void MoxStatusBar::TakePageBox()
{
    const QString typed = pageBox_->text();
    ClosePageBox();
    bool ok = false;
    const int number = typed.toInt(&ok);
    if (ok)
        emit pageChosen(number);
}

bool MoxStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageBox_ && pageBox_->isVisible()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                TakePageBox();
                return true;
            }
            if (key == Qt::Key_Escape) {
                ClosePageBox();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            ClosePageBox();
        }
    }
    return QWidget::eventFilter(watched, event);
}
