// The result list's table model: every answer comes straight from CDovaneView.
#include "query/ui/ResultListModel.h"

#include "platform/QtColour.h"

CResultListModel::CResultListModel(CDovaneView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view)
{
    // Registering routes the result model's notices into ListAboutToChange, ListChanged and
    // CellChanged; the destructor unregisters so no notice reaches a destroyed model.
    view_.SetObserver(this);
}

CResultListModel::~CResultListModel() { view_.SetObserver(nullptr); }

int CResultListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for a child level, which this flat table never has.
    return parent.isValid() ? 0 : view_.RowCount();
}

int CResultListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : view_.ColumnCount();
}

QVariant CResultListModel::data(const QModelIndex& index, int role) const
{
    // While the list is being replaced (a long run lets the window paint) it shows no cell of a
    // half-made result.
    if (resetDepth_ > 0 || !index.isValid() || index.row() >= view_.RowCount() ||
        index.column() >= view_.ColumnCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Column 0 holds only the check box, so it gives no text, and CheckStateRole answers only
        // there.
        if (column == 0)
            return {};
        return QString::fromStdString(view_.CellText(row, column));
    case Qt::CheckStateRole:
        if (column != 0)
            return {};
        return view_.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        const bool right = view_.Column(column).alignment == ColumnAlignment::Right;
        return int(Qt::AlignVCenter) | int(right ? Qt::AlignRight : Qt::AlignLeft);
    }
    // The Qt colour roles carry QColor for default painting; the two custom roles carry the raw
    // values, which the delegate converts itself.
    case Qt::BackgroundRole: return ToQColor(view_.ColoursOf(row, column).background);
    case Qt::ForegroundRole: return ToQColor(view_.ColoursOf(row, column).text);
    case CellBackgroundRole: return view_.ColoursOf(row, column).background;
    case CellTextColourRole: return view_.ColoursOf(row, column).text;
    case ItemDataRole: return view_.ItemData(row);
    default: return {};
    }
}

bool CResultListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the check mark of column 0 can be set; every other role or column answers false.
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    view_.SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant CResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= view_.ColumnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(view_.Column(section).title);
    return {};
}

Qt::ItemFlags CResultListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No cell gets ItemIsEditable, so Qt's own editing never starts on this list.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// A re-sort inside a fill nests two announcements: the view hears one reset.
void CResultListModel::ListAboutToChange()
{
    // Nesting example: a fill begins (0 to 1, reset begins), a re-sort begins (1 to 2), the
    // re-sort ends (2 to 1, nothing), the fill ends (1 to 0, reset ends and listReplaced goes out
    // once).
    if (resetDepth_++ == 0)
        beginResetModel();
}

void CResultListModel::ListChanged()
{
    if (--resetDepth_ == 0) {
        endResetModel();
        emit listReplaced();
    }
}

void CResultListModel::CellChanged(int row, int column)
{
    const int lastRow = view_.RowCount() - 1;
    const int lastColumn = view_.ColumnCount() - 1;
    // An empty list announces nothing, since there is no cell for index() to name.
    if (lastRow < 0 || lastColumn < 0)
        return;
    // A negative row or column stands for all of them: with 10 rows, row -1 and column 3 announce
    // (0, 3) through (9, 3).
    const QModelIndex from = index(row < 0 ? 0 : row, column < 0 ? 0 : column);
    const QModelIndex to = index(row < 0 ? lastRow : row, column < 0 ? lastColumn : column);
    emit dataChanged(from, to);
}
