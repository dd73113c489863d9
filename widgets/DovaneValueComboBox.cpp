// The value combo: an editable QComboBox without Qt's own completer (its inline completion does
// not leave Backspace alone), completing in textEdited instead.
#include "widgets/DovaneValueComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

CDovaneValueComboBox::CDovaneValueComboBox(const QString& caption, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setAccessibleName(caption);
    lineEdit()->setAccessibleName(caption);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CDovaneValueComboBox::CompleteTypedText);
    connect(this, qOverload<int>(&QComboBox::activated), this,
            &CDovaneValueComboBox::EndWithChoice);
    view()->installEventFilter(this);
}

void CDovaneValueComboBox::StartEdit(const QStringList& choices, const QString& current)
{
    ended_ = false;
    afterErase_ = false;
    clear();
    addItems(choices);
    FitListWidth();
    const int index = FindChoice(current);
    setCurrentIndex(index);
    setEditText(index >= 0 ? itemText(index) : current);
    lineEdit()->selectAll();
}

int CDovaneValueComboBox::FindChoice(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString CDovaneValueComboBox::CutToLimit(const QString& text)
{
    int units = 0;
    for (int characters = 0; characters < kMaxTextLength && units < text.size(); ++characters)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

void CDovaneValueComboBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndWithText();
        event->accept();
        return;
    case Qt::Key_Escape:
        Cancel();
        event->accept();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: afterErase_ = true; break;
    default: afterErase_ = false; break;
    }
    QComboBox::keyPressEvent(event);
}

void CDovaneValueComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Opening the list moves the focus to it for a while: that is not the end of the edit.
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        EndWithText();
}

bool CDovaneValueComboBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (watched != view() || (!press && event->type() != QEvent::ShortcutOverride))
        return QComboBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The list takes Enter before it arrives as a key press: when the last thing the user did
    // was type a text that the highlighted entry does not hold, the key press below takes it.
    const bool typedText =
        typedInList_ && FindChoice(currentText()) != view()->currentIndex().row();
    if (!press) {
        if (enter && typedText) {
            event->accept();
            return true;
        }
        return QComboBox::eventFilter(watched, event);
    }
    const bool typing = (!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                        key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    if (typing) {
        keyPressEvent(key);
        FollowTextInList();
        typedInList_ = true;
        return true;
    }
    if (enter && typedText) {
        hidePopup();
        EndWithText();
        return true;
    }
    typedInList_ = false;  // a move in the list: Enter takes the highlighted entry
    return QComboBox::eventFilter(watched, event);
}

void CDovaneValueComboBox::showPopup()
{
    // Opening the list puts the entry's text into the box again, which drops the selection
    // that typing replaces.
    const bool allSelected = lineEdit()->selectedText() == lineEdit()->text();
    typedInList_ = false;
    QComboBox::showPopup();
    if (allSelected)
        lineEdit()->selectAll();
}

void CDovaneValueComboBox::FollowTextInList()
{
    const int index = FindChoice(currentText());
    if (index >= 0)
        view()->setCurrentIndex(model()->index(index, modelColumn()));
}

void CDovaneValueComboBox::CompleteTypedText(const QString& typed)
{
    if (afterErase_ || typed.isEmpty())
        return;
    for (int i = 0; i < count(); ++i) {
        const QString choice = itemText(i);
        if (choice.size() > typed.size() && choice.startsWith(typed, Qt::CaseInsensitive)) {
            lineEdit()->setText(typed + choice.mid(typed.size()));
            lineEdit()->setSelection(int(typed.size()), int(choice.size() - typed.size()));
            return;
        }
    }
}

void CDovaneValueComboBox::FitListWidth()
{
    const QFontMetrics metrics(view()->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    // Room for the item margins, the frame and a vertical scroll bar.
    const int extra = 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view()) +
                      2 * view()->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view()) + 8;
    view()->setMinimumWidth(widest + extra);
}

void CDovaneValueComboBox::EndWithText()
{
    if (ended_)
        return;
    const QString text = CutToLimit(currentText());
    if (text != currentText())
        setEditText(text);
    const int index = FindChoice(text);
    if (index >= 0) {
        EndWithChoice(index);
        return;
    }
    ended_ = true;
    if (text.trimmed().isEmpty())
        emit EditCancelled();  // an empty text names no value
    else
        emit NewValueTyped(text);
}

void CDovaneValueComboBox::EndWithChoice(int index)
{
    if (ended_ || index < 0)
        return;
    ended_ = true;
    setCurrentIndex(index);
    emit ChoiceMade(index, itemText(index));
}

void CDovaneValueComboBox::Cancel()
{
    if (ended_)
        return;
    ended_ = true;
    emit EditCancelled();
}
