// The permutation name dialog: the name check before it closes.
#include "query/ui/DovaneComboNameDlg.h"

#include "platform/MessageBox.h"
#include "store/TextRules.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

CDovaneComboNameDlg::CDovaneComboNameDlg(const QStringList& takenNames, QWidget* parent)
    : QDialog(parent), taken_(takenNames),
      name_(new QLineEdit(QString::fromLatin1(kNewPermutationName), this))
{
    setWindowTitle(QString::fromLatin1(kPermutationNameTitle));
    name_->setObjectName("permutationName");
    name_->selectAll();
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), name_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CDovaneComboNameDlg::Name() const { return name_->text(); }

bool CDovaneComboNameDlg::IsTaken(const QString& name) const
{
    const std::string wanted = name.toStdString();
    return std::any_of(taken_.begin(), taken_.end(), [&](const QString& taken) {
        return SameTextIgnoringCase(taken.toStdString(), wanted);
    });
}

void CDovaneComboNameDlg::accept()
{
    const char* refusal = nullptr;
    if (Name().isEmpty())
        refusal = kInvalidPermutationName;
    else if (IsTaken(Name()))
        refusal = kPermutationNameTaken;
    if (refusal) {
        MessageBox(refusal, {}, MB_OK, this);
        name_->setFocus();
        name_->selectAll();
        return;
    }
    QDialog::accept();
}
