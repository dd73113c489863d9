// CDovaneItemDescr: the "Item Description" dialog, a larger rich-text editor for the current
// item's description. It takes and gives back the description as rich text format; the host
// stores the text on OK. A format bar above the editor (Bold, Italic, Underline, the size box
// and the text colour button) follows the format at the editor's cursor and applies to the
// editor's selection; each control is named by its caption and reached with Tab.
#pragma once

#include <QDialog>

#include <string>

class CDovaneRichEditCtrl;
class QComboBox;
class QToolButton;

class CDovaneItemDescr : public QDialog {
    Q_OBJECT

public:
    explicit CDovaneItemDescr(const std::string& rtf, QWidget* parent = nullptr);

    // The edited description as rich text format.
    std::string Description() const;
    CDovaneRichEditCtrl* Editor() const { return editor_; }

    // The format bar.
    QToolButton* BoldButton() const { return bold_; }
    QToolButton* ItalicButton() const { return italic_; }
    QToolButton* UnderlineButton() const { return underline_; }
    QComboBox* SizeBox() const { return size_; }
    QToolButton* ColourButton() const { return colour_; }

protected:
    // Enter in the size box applies the size instead of closing the dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLayout* BuildFormatBar();
    QToolButton* CreateToggleButton(QAction* toggle, const char* iconName);
    // Shows the size and colour at the editor's cursor.
    void ShowCursorFormat();
    // The size typed or chosen in the size box goes to the editor, which gets the focus back.
    void ApplyChosenSize();

    CDovaneRichEditCtrl* editor_;
    QToolButton* bold_ = nullptr;
    QToolButton* italic_ = nullptr;
    QToolButton* underline_ = nullptr;
    QComboBox* size_ = nullptr;
    QToolButton* colour_ = nullptr;
};
