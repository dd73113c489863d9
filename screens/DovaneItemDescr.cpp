// The description dialog: the item's rich text in an editor that fills the dialog, under a format
// bar whose controls drive the editor's own format commands.
#include "screens/DovaneItemDescr.h"

#include "widgets/DovaneRichEditCtrl.h"
#include "widgets/RichTextRtf.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A size as the box shows it: "10", "10.5".
QString SizeText(double points) { return QLocale().toString(points, 'g', 4); }

QIcon ColourSwatch(const QColor& colour)
{
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    return QIcon(swatch);
}

}  // namespace

CDovaneItemDescr::CDovaneItemDescr(const std::string& rtf, QWidget* parent)
    : QDialog(parent), editor_(new CDovaneRichEditCtrl(this))
{
    setWindowTitle(tr("Item Description"));
    editor_->setObjectName("descriptionEditor");
    editor_->setAccessibleName(tr("Item Description"));
    editor_->setTabChangesFocus(true);  // Tab goes on to the buttons
    auto* label = new QLabel(tr("&Description:"), this);
    label->setBuddy(editor_);
    SetDocumentRtf(*editor_->document(), rtf);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildFormatBar());
    layout->addWidget(label);
    layout->addWidget(editor_, 1);
    layout->addWidget(buttons);
    // The format bar (in the order it was made), then the text, then the buttons. The size box
    // keeps its place by creation: reordering an editable combo box splits it from its line edit.
    setTabOrder(colour_, editor_);
    setTabOrder(editor_, buttons->button(QDialogButtonBox::Ok));
    connect(editor_, &CDovaneRichEditCtrl::CursorFormatChanged, this,
            &CDovaneItemDescr::ShowCursorFormat);
    ShowCursorFormat();
    editor_->setFocus();
    resize(560, 420);
}

std::string CDovaneItemDescr::Description() const { return DocumentToRtf(*editor_->document()); }

QToolButton* CDovaneItemDescr::CreateToggleButton(QAction* toggle, const char* iconName)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(toggle);
    // Without a themed icon the button shows its caption.
    button->setIcon(QIcon::fromTheme(iconName));
    button->setAccessibleName(toggle->iconText());
    button->setToolTip(tr("%1 (%2)").arg(toggle->iconText(),
                                         toggle->shortcut().toString(QKeySequence::NativeText)));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QLayout* CDovaneItemDescr::BuildFormatBar()
{
    bold_ = CreateToggleButton(editor_->BoldAction(), "format-text-bold");
    italic_ = CreateToggleButton(editor_->ItalicAction(), "format-text-italic");
    underline_ = CreateToggleButton(editor_->UnderlineAction(), "format-text-underline");
    // A caption shown in place of an icon wears its own format.
    QFont font = bold_->font();
    font.setBold(true);
    bold_->setFont(font);
    font = italic_->font();
    font.setItalic(true);
    italic_->setFont(font);
    font = underline_->font();
    font.setUnderline(true);
    underline_->setFont(font);

    auto* sizeLabel = new QLabel(tr("&Size:"), this);
    size_ = new QComboBox(this);
    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    for (const int points : CDovaneRichEditCtrl::FontSizes())
        size_->addItem(SizeText(points));
    size_->setValidator(new QDoubleValidator(1, 1638, 1, size_));
    size_->setAccessibleName(tr("Size"));
    size_->setToolTip(tr("Size"));
    sizeLabel->setBuddy(size_);
    connect(size_, &QComboBox::textActivated, this, &CDovaneItemDescr::ApplyChosenSize);
    size_->installEventFilter(this);

    colour_ = new QToolButton(this);
    colour_->setText(tr("Text Colou&r..."));
    colour_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    colour_->setAccessibleName(tr("Text Colour"));
    colour_->setToolTip(tr("Text Colour"));
    colour_->setFocusPolicy(Qt::StrongFocus);
    connect(colour_, &QToolButton::clicked, this, [this] {
        editor_->ChooseTextColour();
        editor_->setFocus();
    });

    auto* bar = new QHBoxLayout;
    for (QWidget* control : {static_cast<QWidget*>(bold_), static_cast<QWidget*>(italic_),
                             static_cast<QWidget*>(underline_)})
        bar->addWidget(control);
    bar->addSpacing(12);
    bar->addWidget(sizeLabel);
    bar->addWidget(size_);
    bar->addSpacing(12);
    bar->addWidget(colour_);
    bar->addStretch(1);
    return bar;
}

void CDovaneItemDescr::ShowCursorFormat()
{
    colour_->setIcon(ColourSwatch(editor_->CurrentTextColour()));
    if (size_->hasFocus())
        return;  // the user is typing a size
    // A listed size becomes the current entry, so that leaving the box does not take the shown
    // text for a choice (an editable box reports a text that differs from its entry).
    const QString shown = SizeText(editor_->CurrentFontSize());
    size_->setCurrentIndex(size_->findText(shown));
    size_->setEditText(shown);
}

bool CDovaneItemDescr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == size_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyChosenSize();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDovaneItemDescr::ApplyChosenSize()
{
    bool valid = false;
    const double points = QLocale().toDouble(size_->currentText(), &valid);
    if (valid && points > 0)
        editor_->SetFontSize(points);
    // Chosen with Enter or from the list: back to the text. Left with Tab: the focus goes on.
    if (size_->hasFocus())
        editor_->setFocus();
    ShowCursorFormat();
}
