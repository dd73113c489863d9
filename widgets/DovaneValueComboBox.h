// CDovaneValueComboBox: the in-place value editor of the item value grid, the query editor's
// formula cell and the result list. It knows nothing of the stores: the host hands it the choices
// as texts and hears how the edit ended through exactly one of three signals per edit:
// ChoiceMade (an entry of the list, also when typed), NewValueTyped (a text no entry holds; the
// host adds it as a value and writes it) or EditCancelled.
//
// Typing completes the text with the first choice that starts with it (letter case aside), the
// completed part selected, except right after Backspace or Delete. Enter ends the edit with the
// text, Escape cancels it, a choice from the list or the loss of the focus ends it too. A text
// longer than kMaxTextLength characters is cut to that length (and shown so) when the edit
// ends. The list is as wide as its widest choice. Hosts that open the list at once call
// showPopup(): typing then still goes to the text (the list follows the completed choice), and
// Enter takes the text as typed.
#pragma once

#include <QComboBox>
#include <QStringList>

class CDovaneValueComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kMaxTextLength = 49;

    // `caption` is the accessible name (the column or parameter the value belongs to).
    explicit CDovaneValueComboBox(const QString& caption, QWidget* parent = nullptr);

    // Starts an edit: fills the list with `choices` in their order and selects the entry equal
    // to `current` with all its text; a `current` that no entry holds stands in the box as text.
    void StartEdit(const QStringList& choices, const QString& current);

    // The index of the choice whose text equals `text` (letter case aside); -1 when none.
    int FindChoice(const QString& text) const;

    // `text` cut to kMaxTextLength characters (never inside a character).
    static QString CutToLimit(const QString& text);

    bool HasEnded() const { return ended_; }

    void showPopup() override;

signals:
    void ChoiceMade(int index, const QString& text);
    void NewValueTyped(const QString& text);
    void EditCancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CompleteTypedText(const QString& typed);
    void FitListWidth();
    void FollowTextInList();
    void EndWithText();
    void EndWithChoice(int index);
    void Cancel();

    bool ended_ = false;
    bool afterErase_ = false;   // the last key was Backspace or Delete: no completion
    bool typedInList_ = false;  // typed while the list was open, not moved in it since
};
