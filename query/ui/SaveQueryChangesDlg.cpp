// The "Save changes to query" dialog: its text, its four buttons and the Save as... that may
// leave it open.
#include "query/ui/SaveQueryChangesDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Members are initialised in declaration order, the copy function first, then the four buttons,
// each parented to the dialog.
CSaveQueryChangesDlg::CSaveQueryChangesDlg(std::function<bool()> saveAs, QWidget* parent)
    : QDialog(parent), makeCopy_(std::move(saveAs)), save_(new QPushButton(tr("&Save"), this)),
      saveAs_(new QPushButton(tr("Save &as..."), this)),
      discard_(new QPushButton(tr("&Discard"), this)), cancel_(new QPushButton(tr("&Cancel"), this))
{
    setWindowTitle(QString::fromLatin1(kSaveQueryChangesCaption));
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    auto* text = new QLabel(QString::fromLatin1(kSaveQueryChangesText), this);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {save_, saveAs_, discard_, cancel_}) {
        // The accessible name drops the mnemonic sign, so "Save &as..." is announced as "Save
        // as...".
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
    // As the default button, Save is what Enter chooses.
    save_->setDefault(true);

    connect(save_, &QPushButton::clicked, this, [this] { done(Save); });
    connect(discard_, &QPushButton::clicked, this, [this] { done(Discard); });
    // Cancel and closing the window both end with Rejected, which is none of the Answer values.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveAs_, &QPushButton::clicked, this, &CSaveQueryChangesDlg::OnSaveAs);
}

void CSaveQueryChangesDlg::OnSaveAs()
{
    // An empty copy function, or one answering false, leaves the dialog open for another answer.
    if (makeCopy_ && makeCopy_())
        done(SaveAs);
}
