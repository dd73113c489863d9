// The description dialog: the item's rich text in an editor that fills the dialog.
#include "screens/DovaneItemDescr.h"

#include "widgets/DovaneRichEditCtrl.h"
#include "widgets/RichTextRtf.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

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
    layout->addWidget(label);
    layout->addWidget(editor_, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

std::string CDovaneItemDescr::Description() const { return DocumentToRtf(*editor_->document()); }
