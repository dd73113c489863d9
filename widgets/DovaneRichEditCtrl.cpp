// The description box's own edit menu, built afresh on each right click so that its entries
// follow the selection, the undo stack and the clipboard; the format commands and the paste of
// formatted text.
#include "widgets/DovaneRichEditCtrl.h"

#include "platform/ColourDialog.h"
#include "platform/QtColour.h"
#include "widgets/RichTextRtf.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>

#include <cmath>

namespace {

// Qt's own rich text, from a copy inside the program: its formats are ours already.
constexpr const char* kOwnRichText = "application/x-qt-richtext";

}  // namespace

CDovaneRichEditCtrl::CDovaneRichEditCtrl(QWidget* parent)
    : QTextEdit(parent), bold_(CreateToggle(tr("&Bold"), QKeySequence(Qt::CTRL | Qt::Key_B))),
      italic_(CreateToggle(tr("&Italic"), QKeySequence(Qt::CTRL | Qt::Key_I))),
      underline_(CreateToggle(tr("U&nderline"), QKeySequence(Qt::CTRL | Qt::Key_U)))
{
    connect(bold_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        ApplyFormat(format);
    });
    connect(italic_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        ApplyFormat(format);
    });
    connect(underline_, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        ApplyFormat(format);
    });
    connect(this, &QTextEdit::currentCharFormatChanged, this, &CDovaneRichEditCtrl::UpdateToggles);
    connect(this, &QTextEdit::cursorPositionChanged, this, &CDovaneRichEditCtrl::UpdateToggles);
}

// ---- Edit menu --------------------------------------------------------------------------------

QMenu* CDovaneRichEditCtrl::CreateEditMenu()
{
    auto* menu = new QMenu(this);
    const bool selected = textCursor().hasSelection();
    const bool editable = !isReadOnly();
    menu->addAction(tr("&Undo"), this, &QTextEdit::undo)->setEnabled(document()->isUndoAvailable());
    menu->addSeparator();
    menu->addAction(tr("Cu&t"), this, &QTextEdit::cut)->setEnabled(selected && editable);
    menu->addAction(tr("&Copy"), this, &QTextEdit::copy)->setEnabled(selected);
    menu->addAction(tr("&Paste"), this, &QTextEdit::paste)->setEnabled(canPaste() && editable);
    menu->addAction(tr("&Delete"), this, [this] { textCursor().removeSelectedText(); })
        ->setEnabled(selected && editable);
    menu->addSeparator();
    menu->addAction(tr("Select &All"), this, &QTextEdit::selectAll)->setEnabled(!selected);
    menu->addSeparator();
    UpdateToggles();
    menu->addActions({bold_, italic_, underline_});
    menu->addMenu(CreateSizeMenu(menu))->setEnabled(editable);
    menu->addAction(tr("Text Colou&r..."), this, &CDovaneRichEditCtrl::ChooseTextColour)
        ->setEnabled(editable);
    return menu;
}

// One checkable entry per offered size; the size at the cursor is checked.
QMenu* CDovaneRichEditCtrl::CreateSizeMenu(QMenu* parent)
{
    auto* sizes = new QMenu(tr("Font &Size"), parent);
    const double current = CurrentFontSize();
    for (const int points : FontSizes()) {
        QAction* entry = sizes->addAction(QString::number(points), this,
                                          [this, points] { SetFontSize(points); });
        entry->setCheckable(true);
        entry->setChecked(std::abs(current - points) < 0.01);
    }
    return sizes;
}

void CDovaneRichEditCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateEditMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- Formats ----------------------------------------------------------------------------------

const QList<int>& CDovaneRichEditCtrl::FontSizes()
{
    static const QList<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};
    return sizes;
}

QAction* CDovaneRichEditCtrl::CreateToggle(const QString& text, QKeySequence key)
{
    auto* action = new QAction(text, this);
    action->setCheckable(true);
    action->setShortcut(key);
    // Only where the action is shown and focused: the box takes its keys in keyPressEvent.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

void CDovaneRichEditCtrl::ApplyFormat(const QTextCharFormat& format)
{
    if (isReadOnly()) {
        UpdateToggles();
        return;
    }
    mergeCurrentCharFormat(format);
    UpdateToggles();
}

void CDovaneRichEditCtrl::SetFontSize(double points)
{
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    ApplyFormat(format);
}

void CDovaneRichEditCtrl::SetTextColour(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    ApplyFormat(format);
}

void CDovaneRichEditCtrl::ChooseTextColour()
{
    COLORREF colour = FromQColor(CurrentTextColour());
    if (ChooseColour(colour, this))
        SetTextColour(ToQColor(colour));
}

double CDovaneRichEditCtrl::CurrentFontSize() const
{
    const QTextCharFormat format = currentCharFormat();
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format.fontPointSize();
    return document()->defaultFont().pointSizeF();
}

QColor CDovaneRichEditCtrl::CurrentTextColour() const
{
    const QTextCharFormat format = currentCharFormat();
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return palette().color(QPalette::Text);
}

void CDovaneRichEditCtrl::UpdateToggles()
{
    const QTextCharFormat format = currentCharFormat();
    bold_->setChecked(format.fontWeight() >= QFont::Bold);
    italic_->setChecked(format.fontItalic());
    underline_->setChecked(format.fontUnderline());
    for (QAction* toggle : {bold_, italic_, underline_})
        toggle->setEnabled(!isReadOnly());
    emit CursorFormatChanged();
}

// ---- Keys -------------------------------------------------------------------------------------

QAction* CDovaneRichEditCtrl::ToggleForKey(const QKeyEvent& event) const
{
    const QKeySequence pressed(event.keyCombination());
    for (QAction* toggle : {bold_, italic_, underline_}) {
        if (toggle->shortcut() == pressed)
            return toggle;
    }
    return nullptr;
}

bool CDovaneRichEditCtrl::event(QEvent* event)
{
    // Claimed before the window's shortcuts see them, so that a window command on the same key
    // never takes a format key from the focused box.
    if (event->type() == QEvent::ShortcutOverride &&
        ToggleForKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void CDovaneRichEditCtrl::keyPressEvent(QKeyEvent* event)
{
    if (QAction* toggle = ToggleForKey(*event)) {
        UpdateToggles();
        toggle->trigger();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// ---- Paste and drop ---------------------------------------------------------------------------

bool CDovaneRichEditCtrl::canInsertFromMimeData(const QMimeData* source) const
{
    return HoldsFormattedText(*source) || source->hasFormat(kOwnRichText) ||
           (source->hasText() && !source->text().isEmpty());
}

// Formatted text from elsewhere goes through the description model, so that only what can be
// saved comes in; Qt's own rich text and plain text are inserted as the box always did. A
// picture alone inserts nothing, since a description cannot keep it.
void CDovaneRichEditCtrl::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source)
        return;
    if (!source->hasFormat(kOwnRichText)) {
        if (const auto model = FormattedTextOf(*source, document()->defaultFont())) {
            QTextCursor cursor = textCursor();
            InsertRtfModel(cursor, *model);
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
    }
    if (source->hasFormat(kOwnRichText) || source->hasText())
        QTextEdit::insertFromMimeData(source);
}
