// CDovaneRichEditCtrl: the rich-text box of item descriptions. A right click opens the edit menu
// ("&Undo", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"), each entry enabled only when it
// can do something: Undo when there is an edit to undo, Paste when the clipboard holds text, Cut,
// Copy and Delete when text is selected, Select All when nothing is.
//
// The box also makes the formats a description keeps: Ctrl+B, Ctrl+I and Ctrl+U toggle bold,
// italic and underline, and the menu adds those toggles, a font size and a text colour (through
// the program's colour dialog). Each applies to the selection, or to what is typed next when
// nothing is selected. The toggles are actions whose checked state follows the format at the
// cursor, so a format bar can show them (the description dialog does). While the box has the
// focus it takes these keys before any shortcut of its window.
//
// Pasted or dropped formatted text (rich text format or HTML from another program) keeps what a
// description can keep (bold, italic, underline, strike-out, font, size, colours, paragraphs) and
// nothing else, so what the box shows after a paste is what is saved.
#pragma once

#include <QTextEdit>

class QAction;
class QMenu;

class CDovaneRichEditCtrl : public QTextEdit {
    Q_OBJECT

public:
    explicit CDovaneRichEditCtrl(QWidget* parent = nullptr);

    // The edit menu as it stands now; the caller owns it.
    QMenu* CreateEditMenu();

    // ---- Formats --------------------------------------------------------------------------
    // The sizes the menu and the format bar offer, in points.
    static const QList<int>& FontSizes();

    // Checkable toggles owned by the box, checked while the format at the cursor has them.
    QAction* BoldAction() const { return bold_; }
    QAction* ItalicAction() const { return italic_; }
    QAction* UnderlineAction() const { return underline_; }

    void SetFontSize(double points);
    void SetTextColour(const QColor& colour);
    // Asks for a text colour in the colour dialog, starting at the one at the cursor.
    void ChooseTextColour();
    // The size (points) and text colour of the format at the cursor, defaults resolved.
    double CurrentFontSize() const;
    QColor CurrentTextColour() const;

signals:
    // The format at the cursor changed (the cursor moved onto other text, or a command ran).
    void CursorFormatChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QAction* CreateToggle(const QString& text, QKeySequence key);
    // The toggle a key press stands for, else null.
    QAction* ToggleForKey(const QKeyEvent& event) const;
    void ApplyFormat(const QTextCharFormat& format);
    void UpdateToggles();
    QMenu* CreateSizeMenu(QMenu* parent);

    QAction* bold_;
    QAction* italic_;
    QAction* underline_;
};
