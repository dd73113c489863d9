// CDovaneValueEditBox: the numbers-only in-place editor of the item value grid, the numeric
// condition dialog and the result list. Every keystroke after which the text no longer reads as
// exactly one number (or the beginning of one: a sign, digits, one period for the decimals) is
// undone: the previous text comes back with the caret at the end, and keystrokes typed after it
// before the program caught up are dropped. A blank is never accepted; the empty text is (it
// stores no number).
//
// The edit ends when the box loses the focus or on Enter: a text whose integer part (before the
// period, or all of it) is longer than kMaxIntegerDigits characters gives "Number is too big and
// will be adjusted!" and is cut to its first kMaxIntegerDigits characters; then EditEnded gives
// the host the text. Escape cancels (EditCancelled). One signal per edit.
#pragma once

#include <QLineEdit>

class CDovaneValueEditBox : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int kMaxIntegerDigits = 10;

    // `caption` is the accessible name (the column or parameter the value belongs to).
    explicit CDovaneValueEditBox(const QString& caption, QWidget* parent = nullptr);

    // Starts an edit with `text`, all of it selected.
    void StartEdit(const QString& text);

    // Whether `text` is empty, one number, or the beginning of one.
    static bool ReadsAsOneNumber(const QString& text);

    // `text` cut to kMaxIntegerDigits characters when its integer part is longer; `cut` tells.
    static QString AdjustedToLimit(const QString& text, bool& cut);

    bool HasEnded() const { return ended_; }

signals:
    void EditEnded(const QString& text);
    void EditCancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void CheckEdit(const QString& text);
    void Finish();

    QString accepted_;           // the last text that read as a number
    bool droppingKeys_ = false;  // a keystroke was undone: drop the ones queued behind it
    bool ended_ = false;
};
