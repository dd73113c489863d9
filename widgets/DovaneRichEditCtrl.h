// CDovaneRichEditCtrl: the rich-text box of item descriptions. A right click opens the edit menu
// ("&Undo", "Cu&t", "&Copy", "&Paste", "&Delete", "Select &All"), each entry enabled only when it
// can do something: Undo when there is an edit to undo, Paste when the clipboard holds text, Cut,
// Copy and Delete when text is selected, Select All when nothing is.
#pragma once

#include <QTextEdit>

class QMenu;

class CDovaneRichEditCtrl : public QTextEdit {
    Q_OBJECT

public:
    explicit CDovaneRichEditCtrl(QWidget* parent = nullptr);

    // The edit menu as it stands now; the caller owns it.
    QMenu* CreateEditMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
