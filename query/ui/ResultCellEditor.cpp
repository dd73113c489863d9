// The result list's in-place editors: which one a cell gets, where it stands, and what its
// ending hands to the pending changes.
#include "query/ui/ResultCellEditor.h"

#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "widgets/DovaneCalendarDlg.h"
#include "widgets/DovaneValueComboBox.h"
#include "widgets/DovaneValueEditBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>
#include <memory>

// The list is this object's QObject parent, so it is destroyed with the list; the list and view
// references must outlive it.
CResultCellEditor::CResultCellEditor(QTableView& list, CDovaneView& view)
    : QObject(&list), list_(list), view_(view)
{}

bool CResultCellEditor::HasEditor(const QModelIndex& cell) const
{
    // Row and column are checked against the result model itself, not only the Qt index, so an
    // index left over from an older, larger list answers false.
    if (!cell.isValid() || cell.row() >= view_.RowCount() || cell.column() >= view_.ColumnCount())
        return false;
    const int32_t code = view_.Column(cell.column()).headerCode;
    // Footer rows never get an editor, and only header codes from HEADER_TEXT through HEADER_DATE
    // count; Open's switch picks among exactly those three.
    return !view_.IsFooterRow(cell.row()) && code >= HEADER_TEXT && code <= HEADER_DATE;
}

bool CResultCellEditor::Open(const QModelIndex& cell)
{
    // Committing first keeps at most one editor open: a combo or number box still open ends as
    // Enter would end it, which may emit cellEdited for that cell before this one opens.
    Commit();
    if (!HasEditor(cell))
        return false;
    // Scrolling before visualRect makes the rectangle the cell's place in the viewport as now
    // shown.
    list_.scrollTo(cell);
    const int row = cell.row();
    const int column = cell.column();
    const QRect rect = list_.visualRect(cell);
    switch (view_.Column(column).headerCode) {
    case HEADER_TEXT: OpenChoice(row, column, rect); break;
    case HEADER_NUMBER: OpenNumber(row, column, rect); break;
    case HEADER_DATE: OpenCalendar(row, column); break;
    default: return false;
    }
    return true;
}

void CResultCellEditor::OpenChoice(int row, int column, const QRect& cell)
{
    const std::vector<CValueChanges::Choice> choices = view_.Changes().ValueChoices(column);
    QStringList texts;
    // ids runs parallel to texts, so the combo's chosen index picks the value id at the same
    // position.
    std::vector<int32_t> ids;
    for (const CValueChanges::Choice& choice : choices) {
        texts << QString::fromStdString(choice.text);
        ids.push_back(choice.VALUE_ID);
    }
    const QString before = QString::fromStdString(view_.CellText(row, column));
    auto* combo = new CDovaneValueComboBox(QString::fromStdString(view_.Column(column).title),
                                           list_.viewport());
    combo->setObjectName(QStringLiteral("cellValueCombo"));
    combo->setFont(list_.font());
    combo->StartEdit(texts, before);
    // The floor of 1 keeps the division defined; with 20-pixel rows the list shows 100 / 20 = 5
    // choices, while with 40-pixel rows 100 / 40 = 2 is raised to 3.
    const int rowHeight = std::max(1, list_.verticalHeader()->defaultSectionSize());
    combo->setMaxVisibleItems(std::max(3, kComboListHeight / rowHeight));
    editor_ = combo;
    connect(combo, &CDovaneValueComboBox::ChoiceMade, this,
            [this, row, column, ids, before](int index, const QString& text) {
                // Closing first clears editor_, so IsOpen answers false while the pending change
                // is made and cellEdited goes out.
                Close();
                // An index outside the choices, or the text the cell already had, hands nothing to
                // the pending changes.
                if (index < 0 || size_t(index) >= ids.size() || text == before)
                    return;
                view_.Changes().ChooseValue(row, column, ids[size_t(index)], text.toStdString());
                emit cellEdited(row, column);
            });
    connect(combo, &CDovaneValueComboBox::NewValueTyped, this,
            [this, row, column](const QString& text) {
                Close();
                Outcome told;
                // Messages gathered in told are shown after the entry, and cellEdited is emitted
                // whatever they say.
                view_.Changes().EnterValueText(row, column, text.toStdString(), told);
                ShowMessages(told.Messages(), &list_);
                emit cellEdited(row, column);
            });
    connect(combo, &CDovaneValueComboBox::EditCancelled, this, &CResultCellEditor::Close);
    Place(combo, cell, kMinComboWidth);
    // The popup opens only after Place, so it drops down from the combo's final position.
    combo->showPopup();
}

void CResultCellEditor::OpenNumber(int row, int column, const QRect& cell)
{
    const QString before = QString::fromStdString(view_.CellText(row, column));
    auto* box = new CDovaneValueEditBox(QString::fromStdString(view_.Column(column).title),
                                        list_.viewport());
    box->setObjectName(QStringLiteral("cellNumberBox"));  // the number box of id 3000
    box->setFont(list_.font());
    box->StartEdit(before);
    editor_ = box;
    connect(box, &CDovaneValueEditBox::EditEnded, this,
            [this, row, column, before](const QString& text) {
                Close();
                if (text == before)
                    return;
                Outcome told;
                view_.Changes().EnterNumber(row, column, text.toStdString(), told);
                ShowMessages(told.Messages(), &list_);
                emit cellEdited(row, column);
            });
    connect(box, &CDovaneValueEditBox::EditCancelled, this, &CResultCellEditor::Close);
    // A minimum width of 0 leaves the number box exactly as wide as its cell.
    Place(box, cell, 0);
}

// The calendar opens on the cell's date (a pending one first), today for an empty cell.
void CResultCellEditor::OpenCalendar(int row, int column)
{
    QDate start;
    const tagValueChange* pending = view_.Changes().FindChange(row, column);
    if (pending && pending->kind == tagValueChange::Date)
        start = pending->date.ToQDate();
    else if (const std::optional<AutomationDate> date = view_.CellDate(row, column))
        start = date->ToQDate();
    const std::optional<QDate> chosen =
        ChooseDate(&list_, start, QString::fromStdString(view_.Column(column).title));
    // Nothing is pending when the dialog was cancelled or returned the start date; for an empty
    // cell start is invalid, so any chosen date counts as a change.
    if (!chosen || (start.isValid() && *chosen == start))
        return;
    view_.Changes().ChooseDate(row, column, AutomationDate::FromQDate(*chosen));
    emit cellEdited(row, column);
}

void CResultCellEditor::Place(QWidget* editor, const QRect& cell, int minWidth)
{
    // Only the width is raised to minWidth: over a 120-pixel cell the combo is 200 pixels wide and
    // runs past the cell's right edge.
    editor->setGeometry(cell.x(), cell.y(), std::max(cell.width(), minWidth), cell.height());
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void CResultCellEditor::Commit()
{
    // The combo's open list is closed before the key is sent; Cancel does the same before Escape.
    if (auto* combo = qobject_cast<CDovaneValueComboBox*>(editor_.data()))
        combo->hidePopup();
    SendKey(Qt::Key_Return);
}

void CResultCellEditor::Cancel()
{
    if (auto* combo = qobject_cast<CDovaneValueComboBox*>(editor_.data()))
        combo->hidePopup();
    SendKey(Qt::Key_Escape);
}

// Both editors end on Enter and Escape exactly as when the user presses them.
void CResultCellEditor::SendKey(int key)
{
    if (!editor_)
        return;
    // The key goes straight to the editor, so its own Enter or Escape handling decides what the
    // edit hands on.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(editor_, &press);
    Close();  // an editor that ignored the key (already ended) goes all the same
}

void CResultCellEditor::Close()
{
    if (!editor_)
        return;
    // editor_ is cleared before the widget is hidden, so a Close reached again while hiding finds
    // nothing open.
    QWidget* editor = editor_;
    editor_ = nullptr;
    // Focus is tested before hide, since hiding moves it; only an editor holding focus, itself or
    // in a child, gives it back to the list.
    const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    editor->hide();
    // deleteLater rather than delete, because Close runs from inside the editor's own signals.
    editor->deleteLater();
    if (hadFocus)
        list_.setFocus(Qt::OtherFocusReason);
}
