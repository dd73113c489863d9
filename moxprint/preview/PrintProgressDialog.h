// The "Printing" dialog of a running job: the job name, "Page %u of %u", "Copy %u of %u", an
// empty band line, a meter, and Cancel, which marks the job cancelled. It has no close box;
// the job processes events between pages, so the button answers while the job runs.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class MoxPrintProgressDialog : public QDialog {
public:
    MoxPrintProgressDialog(const QString& jobName, int language, QWidget* over);

    void ShowPage(unsigned page, unsigned pages, unsigned copy, unsigned copies, int percent);
    bool Cancelled() const { return cancelled_; }

protected:
    void reject() override;  // Escape cancels the job as the button does

private:
    int language_;
    QLabel* pageLine_ = nullptr;
    QLabel* copyLine_ = nullptr;
    QProgressBar* meter_ = nullptr;
    bool cancelled_ = false;
};
