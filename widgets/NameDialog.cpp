// The one-name dialog of widgets/NameDialog.h.
#include "widgets/NameDialog.h"

#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

// The name editor starts with the initial name, all of it selected, so typing replaces it.
CNameDialog::CNameDialog(const NameDialogTexts& texts, TakenTest isTaken, QWidget* parent)
    : QDialog(parent), texts_(texts), isTaken_(std::move(isTaken)),
      name_(new QLineEdit(texts.initialName, this))
{
    setWindowTitle(texts.title);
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

QString CNameDialog::Name() const { return name_->text(); }

// Runs on OK. An empty name is checked first, then the caller's test if there is one. A refusal
// shows its message, selects the name again for retyping and keeps the dialog open.
void CNameDialog::accept()
{
    const char* refusal = nullptr;
    if (Name().isEmpty())
        refusal = texts_.emptyRefusal;
    else if (isTaken_ && isTaken_(Name()))
        refusal = texts_.takenRefusal;
    if (refusal) {
        MessageBox(refusal, {}, MB_OK, this);
        name_->setFocus();
        name_->selectAll();
        return;
    }
    QDialog::accept();
}
