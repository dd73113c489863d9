// The note dialog: a multi-line box whose text becomes the item's note on OK.
#include "screens/DovaneNote.h"

#include "platform/MessageBox.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CDovaneNote::CDovaneNote(const QString& note, QWidget* parent)
    : QDialog(parent), box_(new QPlainTextEdit(note, this)), note_(note)
{
    setWindowTitle(tr("Note"));
    auto* label = new QLabel(tr("&Note:"), this);
    label->setBuddy(box_);
    box_->setObjectName("noteText");
    box_->setAccessibleName(tr("Note"));
    box_->setTabChangesFocus(true);  // Tab goes on to the buttons
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDovaneNote::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDovaneNote::reject);
    // The member follows every edit, as the text is exchanged on each change.
    connect(box_, &QPlainTextEdit::textChanged, this, [this] { note_ = box_->toPlainText(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(box_, 1);
    layout->addWidget(buttons);
    resize(360, 240);
}

void CDovaneNote::accept()
{
    if (note_.size() > kMaxLength) {
        MessageBox(
            QStringLiteral("Enter no more than %1 characters.").arg(kMaxLength).toStdString(), {},
            MB_OK | MB_ICONWARNING, this);
        box_->setFocus();
        return;
    }
    QDialog::accept();
}

void CDovaneNote::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        emit HelpRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}
