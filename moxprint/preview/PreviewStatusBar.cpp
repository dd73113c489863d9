/*
 * Builds the preview's status bar as a row of segments and keeps both the widgets and assistive
 * technology told of their texts. Segments are marked with a property and get their accessible
 * interface from a factory installed once. That interface serves the name, the value and the
 * description, plus a read-only text interface over the same text. Setters change a segment only
 * when its text differs, then announce the change. The page scroll bar and the page-number box
 * both end in pageChosen; SetPageRange updates the scroll bar without emitting. The box is made on
 * first use and closed by Enter, Tab, Escape or losing focus.
 */
#include "moxprint/preview/PreviewStatusBar.h"

#include "moxprint.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

// Marks the widgets that are segments of the bar, for the accessibility factory below.
constexpr char kSegmentProperty[] = "moxStatusSegment";

// Only labels and buttons carry text; any other widget reads as empty, giving an empty value and a
// text length of 0.
QString SegmentText(const QWidget* segment)
{
    if (const auto* label = qobject_cast<const QLabel*>(segment))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(segment))
        return button->text();
    return {};
}

// A segment as assistive technology meets it: named by what it shows ("Zoom", "Page"), with
// its current text ("x 1.5", "2 / 3") as the value and the tool tip as the description. The
// page segment stays a button whose press opens the page-number box.
// The text is also offered as read-only accessible text: the desktop's accessibility bridge
// passes an object's value on only through a value or text interface, so without it a screen
// reader hears "Zoom" and never "x 1.5".
class SegmentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    SegmentAccessible(QWidget* segment, QAccessible::Role role) : QAccessibleWidget(segment, role)
    {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- Read-only text: the segment's current text, nothing selectable or movable ----
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        // An end below 0 means up to the end; for "2 / 3", text(0, 1) gives "2" and text(2, -1)
        // gives "/ 3".
        return SegmentText(widget()).mid(start, end < 0 ? -1 : end - start);
    }
    int characterCount() const override { return int(SegmentText(widget()).size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // No formatting: an empty attribute run that starts and ends at the offset.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: return widget()->accessibleName();
        case QAccessible::Value: return SegmentText(widget());
        case QAccessible::Description: return widget()->toolTip();
        default: return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // For buttons the press action heads the list, ahead of the base class's actions.
        if (qobject_cast<QAbstractButton*>(widget()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        auto* button = qobject_cast<QAbstractButton*>(widget());
        // Pressing goes through click(), so it emits clicked and reaches pageSegmentClicked just
        // as a mouse click does.
        if (button && action == pressAction())
            button->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* SegmentAccessibleFactory(const QString&, QObject* object)
{
    // Unmarked objects get null, so Qt goes on to its other factories and built-in interfaces for
    // them.
    if (!object || !object->isWidgetType() || !object->property(kSegmentProperty).toBool())
        return nullptr;
    auto* segment = static_cast<QWidget*>(object);
    const bool button = qobject_cast<QAbstractButton*>(segment) != nullptr;
    return new SegmentAccessible(segment, button ? QAccessible::Button : QAccessible::StaticText);
}

// Names a segment and lets the factory give it its accessible interface.
void MakeSegment(QWidget* segment, const QString& name)
{
    // The static's initialiser runs once, so the factory is installed on the first call only.
    static const bool installed = [] {
        QAccessible::installFactory(SegmentAccessibleFactory);
        return true;
    }();
    (void)installed;
    // The mark is set before the name, so an interface Qt may create when the name changes already
    // comes from the factory.
    segment->setProperty(kSegmentProperty, true);
    segment->setAccessibleName(name);
}

// Tells assistive technology that a segment shows a new text: as a value and as text.
void ShowSegmentText(QWidget* segment, const QString& text)
{
    // The old text is read before it is replaced, because the text update event reports the
    // replaced span from position 0.
    const QString old = SegmentText(segment);
    if (auto* label = qobject_cast<QLabel*>(segment))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(segment))
        button->setText(text);
    // Both events go out: the value change for bridges that read the value, the text update for
    // those that read text.
    QAccessibleValueChangeEvent changed(segment, text);
    QAccessible::updateAccessibility(&changed);
    QAccessibleTextUpdateEvent replaced(segment, 0, old, text);
    QAccessible::updateAccessibility(&replaced);
}

}  // namespace

// Lays the segments out left to right in a fixed order, ending with a stretch so extra width stays
// on the right. The open flags decide whether the scroll bar and the status text are hidden, and
// the meter starts hidden.
MoxStatusBar::MoxStatusBar(uint32_t openFlags, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(3);
    zoom_ = new QLabel(this);
    MakeSegment(zoom_, QStringLiteral("Zoom"));
    zoom_->setMinimumWidth(kZoomWidth);
    zoom_->setFrameShape(QFrame::StyledPanel);
    zoom_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(zoom_);
    page_ = new QPushButton(this);
    MakeSegment(page_, QStringLiteral("Page"));
    page_->setFlat(true);
    page_->setFixedWidth(kPageWidth);
    // Tab focus only: keyboard users reach the segment with Tab, while a mouse click presses it
    // without moving the focus.
    page_->setFocusPolicy(Qt::TabFocus);
    connect(page_, &QPushButton::clicked, this, &MoxStatusBar::pageSegmentClicked);
    layout->addWidget(page_);
    scroller_ = new QScrollBar(Qt::Horizontal, this);
    scroller_->setFixedWidth(kScrollerWidth);
    scroller_->setSingleStep(1);
    scroller_->setPageStep(10);
    scroller_->setAccessibleName(QStringLiteral("Page scroll bar"));
    scroller_->setVisible(!(openFlags & MOX_OPEN_NO_PAGE_SCROLLER));
    // Each value change updates the text and reports the page; with tracking off, a drag changes
    // the value only on release.
    connect(scroller_, &QScrollBar::valueChanged, this, [this](int value) {
        SetPageText(QStringLiteral("%1 / %2").arg(value).arg(pageCount_));
        emit pageChosen(value);
    });
    // During a drag the text follows the thumb, even with tracking off and before any page is
    // reported.
    connect(scroller_, &QScrollBar::sliderMoved, this, [this](int value) {
        SetPageText(QStringLiteral("%1 / %2").arg(value).arg(pageCount_));
    });
    layout->addWidget(scroller_);
    status_ = new QLabel(this);
    MakeSegment(status_, QStringLiteral("Status"));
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
    // The tool tips describe the segments; their names stay what they show.
    zoom_->setToolTip(zoom);
    page_->setToolTip(page);
    status_->setToolTip(status);
}

void MoxStatusBar::SetZoomText(const QString& text)
{
    // Unchanged text returns early, so repeated updates announce nothing.
    if (text == zoom_->text())
        return;
    ShowSegmentText(zoom_, text);
}

void MoxStatusBar::SetPageText(const QString& text)
{
    if (text == page_->text())
        return;
    ShowSegmentText(page_, text);
}
QString MoxStatusBar::ZoomText() const { return zoom_->text(); }
QString MoxStatusBar::PageText() const { return page_->text(); }
void MoxStatusBar::SetStatusText(const QString& text)
{
    if (text == status_->text())
        return;
    ShowSegmentText(status_, text);
}
QString MoxStatusBar::StatusText() const { return status_->text(); }

void MoxStatusBar::SetPageRange(int count, int visible, bool tracking)
{
    pageCount_ = count;
    // Signals are blocked so that setting the range and value here does not emit valueChanged and
    // report a page back as chosen.
    const QSignalBlocker block(scroller_);
    // The range is at least 1..1, so a count of 0 still gives the scroll bar a valid range.
    scroller_->setRange(1, std::max(1, count));
    scroller_->setValue(visible);
    scroller_->setTracking(tracking);
}

void MoxStatusBar::OpenPageBox(int visiblePage)
{
    // The box is made once and reused; the digits-only validator still admits an empty box.
    if (!pageBox_) {
        pageBox_ = new QLineEdit(this);
        pageBox_->setAlignment(Qt::AlignRight);
        pageBox_->setAccessibleName(QStringLiteral("Page number"));
        pageBox_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*")), pageBox_));
        pageBox_->installEventFilter(this);
    }
    // The box sits exactly over the page segment, with the current number selected so that typing
    // replaces it.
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
        // Focus goes back to the parent so the preview's keys work again once the box is gone.
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
    }
}

void MoxStatusBar::TakePageBox()
{
    // The text is read before closing; "12" emits pageChosen(12), while an empty box fails toInt
    // and emits nothing.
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
            // Tab accepts like Enter instead of moving focus, and returning true keeps the key
            // from reaching the edit.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                TakePageBox();
                return true;
            }
            if (key == Qt::Key_Escape) {
                ClosePageBox();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Losing focus closes the box without taking the number; the visibility checks make a
            // second close, such as from the focus change hiding causes, do nothing.
            ClosePageBox();
        }
    }
    return QWidget::eventFilter(watched, event);
}
