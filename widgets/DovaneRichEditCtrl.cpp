// The description box's own edit menu, built afresh on each right click so that its entries
// follow the selection, the undo stack and the clipboard.
#include "widgets/DovaneRichEditCtrl.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextCursor>

CDovaneRichEditCtrl::CDovaneRichEditCtrl(QWidget* parent) : QTextEdit(parent) {}

QMenu* CDovaneRichEditCtrl::CreateEditMenu()
{
    auto* menu = new QMenu(this);
    const bool selected = textCursor().hasSelection();
    menu->addAction(tr("&Undo"), this, &QTextEdit::undo)->setEnabled(document()->isUndoAvailable());
    menu->addSeparator();
    menu->addAction(tr("Cu&t"), this, &QTextEdit::cut)->setEnabled(selected && !isReadOnly());
    menu->addAction(tr("&Copy"), this, &QTextEdit::copy)->setEnabled(selected);
    menu->addAction(tr("&Paste"), this, &QTextEdit::paste)->setEnabled(canPaste() && !isReadOnly());
    menu->addAction(tr("&Delete"), this, [this] { textCursor().removeSelectedText(); })
        ->setEnabled(selected && !isReadOnly());
    menu->addSeparator();
    menu->addAction(tr("Select &All"), this, &QTextEdit::selectAll)->setEnabled(!selected);
    return menu;
}

void CDovaneRichEditCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateEditMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
