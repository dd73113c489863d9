// The numbers-only box: user edits are checked after the fact (textEdited) so that pasting and
// typing go through the same rule, and an undone edit puts the caret at the end.
#include "widgets/DovaneValueEditBox.h"

#include "platform/MessageBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

namespace {

const char kTooBigMessage[] = "Number is too big and will be adjusted!";

// Only keys that would insert a printable character count, so Backspace, Delete and the arrows
// still work while keys are being dropped.
bool IsEditKey(const QKeyEvent* event)
{
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}

}  // namespace

CDovaneValueEditBox::CDovaneValueEditBox(const QString& caption, QWidget* parent)
    : QLineEdit(parent)
{
    setAccessibleName(caption);
    connect(this, &QLineEdit::textEdited, this, &CDovaneValueEditBox::CheckEdit);
    // setText also emits textChanged, so accepted_ follows every text that reads as a number,
    // including the start text and a restored one; a refused edit leaves it unchanged.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (ReadsAsOneNumber(text))
            accepted_ = text;
    });
}

void CDovaneValueEditBox::StartEdit(const QString& text)
{
    ended_ = false;
    droppingKeys_ = false;
    setText(text);
    // Clears an accepted_ left over from the previous edit when the start text is not a number, so
    // a refused first edit empties the box.
    accepted_ = ReadsAsOneNumber(text) ? text : QString();
    selectAll();
}

bool CDovaneValueEditBox::ReadsAsOneNumber(const QString& text)
{
    // Matches the empty text, a lone sign or period and partial numbers such as "+12." or ".5";
    // "1.2.3" and "1e5" fail.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]*(\\.[0-9]*)?$"));
    return number.match(text).hasMatch();
}

QString CDovaneValueEditBox::AdjustedToLimit(const QString& text, bool& cut)
{
    // The integer part is everything before the first period, sign included; when it is too long
    // the whole text is cut, fraction and all.
    const qsizetype period = text.indexOf(QLatin1Char('.'));
    const qsizetype integerLength = period < 0 ? text.size() : period;
    cut = integerLength > kMaxIntegerDigits;
    return cut ? text.left(kMaxIntegerDigits) : text;
}

void CDovaneValueEditBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Finish();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (!ended_) {
            ended_ = true;
            emit EditCancelled();
        }
        event->accept();
        return;
    default: break;
    }
    if (droppingKeys_ && IsEditKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CDovaneValueEditBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Finish();
}

void CDovaneValueEditBox::CheckEdit(const QString& text)
{
    if (ReadsAsOneNumber(text))
        return;
    // setText does not emit textEdited, so restoring the accepted text does not run CheckEdit
    // again.
    setText(accepted_);
    setCursorPosition(int(accepted_.size()));
    // Keys already queued behind the refused one were typed blind: drop them until the event
    // queue has been worked off.
    droppingKeys_ = true;
    QTimer::singleShot(0, this, [this] { droppingKeys_ = false; });
}

void CDovaneValueEditBox::Finish()
{
    if (ended_)
        return;
    // Set before the warning is shown, so a focus loss while the message box is open cannot end
    // the edit a second time.
    ended_ = true;
    bool cut = false;
    const QString adjusted = AdjustedToLimit(text(), cut);
    if (cut) {
        // The warning comes before EditEnded, and the box shows the cut text by the time the
        // signal is emitted.
        MessageBox(kTooBigMessage, {}, MB_OK | MB_ICONWARNING, this);
        setText(adjusted);
    }
    emit EditEnded(adjusted);
}
