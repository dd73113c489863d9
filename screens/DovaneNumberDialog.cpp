// The numeric condition dialog: the operation list of the store and two number boxes.
#include "screens/DovaneNumberDialog.h"

#include "store/Formats.h"
#include "widgets/DovaneValueEditBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

// Builds the form, loads the condition's values into it, and sets the enabled state of "Second:"
// before focus goes to the operation list.
CDovaneNumberDialog::CDovaneNumberDialog(CDovaneQuery& store, tagCONDITION& condition,
                                         int precision, QWidget* parent)
    : QDialog(parent), condition_(condition), operation_(new QComboBox(this)),
      first_(new CDovaneValueEditBox(tr("First:"), this)),
      second_(new CDovaneValueEditBox(tr("Second:"), this)),
      secondLabel_(new QLabel(tr("&Second:"), this)),
      allBut_(new QCheckBox(tr("All &but these"), this))
{
    setWindowTitle(tr("Values"));
    operation_->setObjectName("operation");
    first_->setObjectName("first");
    second_->setObjectName("second");
    auto* form = new QFormLayout;
    form->addRow(tr("O&peration"), operation_);
    form->addRow(tr("&First:"), first_);
    secondLabel_->setBuddy(second_);
    form->addRow(secondLabel_, second_);
    form->addRow(allBut_);
    // The box starts from the condition's ALL_BUT flag, so a negated condition opens with the box
    // ticked.
    allBut_->setChecked(condition.ALL_BUT);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The list is filled only when the store loads more than one numeric operation; otherwise it
    // stays empty. If the condition's OPERATION_ID is not among the entries, findData gives -1 and
    // std::max selects the first entry.
    if (store.LoadOperations(TYPE_NUMERIC) && store.Operations().size() > 1) {
        for (const tagOPERATION& entry : store.Operations())
            operation_->addItem(QString::fromStdString(entry.OPERATION), entry.OPERATION_ID);
        operation_->setCurrentIndex(std::max(0, operation_->findData(condition.OPERATION_ID)));
    }
    first_->setText(QString::fromStdString(FormatNumber(condition.ARGUMENT_NUM, precision)));
    second_->setText(QString::fromStdString(FormatNumber(condition.ARGUMENT_NUM_2, precision)));
    // The connection is made after the index has been set, so OnOperationChanged is called once by
    // hand to give "Second:" its starting state.
    connect(operation_, &QComboBox::currentIndexChanged, this,
            &CDovaneNumberDialog::OnOperationChanged);
    OnOperationChanged();
    operation_->setFocus();
}

int32_t CDovaneNumberDialog::ChosenOperation() const
{
    // An empty operation list has index -1; the condition's current operation is then kept
    // unchanged.
    return operation_->currentIndex() < 0 ? condition_.OPERATION_ID
                                          : operation_->currentData().toInt();
}

void CDovaneNumberDialog::OnOperationChanged()
{
    // Only kBetweenOperation (14) enables the second box and its label; the second number is still
    // written on OK when they are disabled.
    const bool between = ChosenOperation() == kBetweenOperation;
    second_->setEnabled(between);
    secondLabel_->setEnabled(between);
}

void CDovaneNumberDialog::accept()
{
    condition_.OPERATION_ID = ChosenOperation();
    // toFloat gives 0 for an empty or unreadable box, so such a box saves 0.
    condition_.ARGUMENT_NUM = first_->text().toFloat();
    condition_.ARGUMENT_NUM_2 = second_->text().toFloat();
    condition_.noNumber = false;
    condition_.ALL_BUT = allBut_->isChecked();
    QDialog::accept();
}
