/*
 * Builds the progress dialog of a running print job and fills it in on each ShowPage call. From
 * top to bottom, the dialog shows the job name, the page line, the copy line, an empty band line,
 * a percentage meter and a centred Cancel button. Cancel and Escape only set a flag that
 * Cancelled() reports.
 */
#include "moxprint/preview/PrintProgressDialog.h"

#include "moxprint/preview/PreviewTexts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "Page %u of %u" with its two numbers in order.
QString WithNumbers(QString pattern, unsigned first, unsigned second)
{
    // Each pass replaces the first "%u" still left, so the numbers land in order: "Page %u of %u"
    // with 3 and 10 gives "Page 3 of 10". A pattern with fewer markers drops the extra numbers.
    for (unsigned number : {first, second}) {
        const qsizetype at = pattern.indexOf(QLatin1String("%u"));
        if (at >= 0)
            pattern.replace(at, 2, QString::number(number));
    }
    return pattern;
}

}  // namespace

MoxPrintProgressDialog::MoxPrintProgressDialog(const QString& jobName, int language, QWidget* over)
    : QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), language_(language)
{
    setObjectName(QStringLiteral("Printing"));
    setWindowTitle(QStringLiteral("Printing"));
    auto* layout = new QVBoxLayout(this);
    auto* job = new QLabel(jobName, this);
    // Plain text shows a job name that contains markup literally.
    job->setTextFormat(Qt::PlainText);
    layout->addWidget(job);
    pageLine_ = new QLabel(this);
    layout->addWidget(pageLine_);
    copyLine_ = new QLabel(this);
    layout->addWidget(copyLine_);
    layout->addWidget(new QLabel(this));  // the band line stays empty
    meter_ = new QProgressBar(this);
    meter_->setRange(0, 100);
    meter_->setAccessibleName(QStringLiteral("Progress"));
    layout->addWidget(meter_);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &MoxPrintProgressDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(300);
}

void MoxPrintProgressDialog::ShowPage(unsigned page, unsigned pages, unsigned copy, unsigned copies,
                                      int percent)
{
    pageLine_->setText(WithNumbers(UiText(TextPageOf, language_), page, pages));
    // With one copy or none, the copy line is blanked.
    copyLine_->setText(copies > 1 ? WithNumbers(UiText(TextCopyOf, language_), copy, copies)
                                  : QString());
    meter_->setValue(percent);
}

// QDialog::reject is not called, so the dialog stays open and the flag stays set for the rest of
// its life.
void MoxPrintProgressDialog::reject() { cancelled_ = true; }
