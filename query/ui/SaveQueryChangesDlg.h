// CSaveQueryChangesDlg: "Save changes to query" (dialog 214), asked when the user leaves a saved
// query from which items were deleted. Four answers: Save (1234) keeps the deletions, Discard
// (1235) drops them, Save as... (1236) hands them to a copy of the query, Cancel stays. Save as...
// runs the caller's copy at once; when the copy is not made (its name dialog was cancelled) this
// dialog stays open for another answer.
#pragma once

#include <QDialog>

#include <functional>

class QPushButton;

inline constexpr const char* kSaveQueryChangesCaption = "Save changes to query";
inline constexpr const char* kSaveQueryChangesText =
    "Some items were deleted from current query. Would you like to save changes?\n"
    "(This will not affect other queries.)";

class CSaveQueryChangesDlg : public QDialog {
    Q_OBJECT

public:
    // The answers, as exec() returns them (Cancel and closing the window: Rejected).
    enum Answer { Save = 1234, Discard = 1235, SaveAs = 1236 };

    // `saveAs` makes the copy; true when it was made.
    explicit CSaveQueryChangesDlg(std::function<bool()> saveAs, QWidget* parent = nullptr);

    QPushButton* SaveButton() const { return save_; }
    QPushButton* SaveAsButton() const { return saveAs_; }
    QPushButton* DiscardButton() const { return discard_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void OnSaveAs();

    std::function<bool()> makeCopy_;
    QPushButton* save_;
    QPushButton* saveAs_;
    QPushButton* discard_;
    QPushButton* cancel_;
};
