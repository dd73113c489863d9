// The "Save query as..." dialog: the name check before it closes.
#include "screens/DovaneSaveAs.h"

#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const char kInvalidName[] = "Please, enter valid name";
const char kNameTaken[] = "Query with this name already exists";
}  // namespace

CDovaneSaveAs::CDovaneSaveAs(const QStringList& takenNames, QWidget* parent)
    : QDialog(parent), taken_(takenNames), name_(new QLineEdit(QStringLiteral("NEW QUERY"), this))
{
    setWindowTitle(tr("Save query as..."));
    name_->setObjectName("queryName");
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

QString CDovaneSaveAs::Name() const { return name_->text(); }

void CDovaneSaveAs::accept()
{
    const char* refusal = nullptr;
    if (Name().isEmpty())
        refusal = kInvalidName;
    else if (taken_.contains(Name(), Qt::CaseSensitive))
        refusal = kNameTaken;
    if (refusal) {
        MessageBox(refusal, {}, MB_OK, this);
        name_->setFocus();
        name_->selectAll();
        return;
    }
    QDialog::accept();
}
