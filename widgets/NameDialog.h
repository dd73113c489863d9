// CNameDialog: a dialog that asks for one name. The name starts with a given
// text, all of it selected. OK refuses an empty name and a name the caller says
// is taken, each with its own message and the focus back on the name; otherwise
// the dialog closes with the name.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;

struct NameDialogTexts {
    QString title;
    QString initialName;
    const char* emptyRefusal;  // shown when OK finds no name
    const char* takenRefusal;  // shown when OK finds a name that is taken
};

class CNameDialog : public QDialog {
    Q_OBJECT

public:
    using TakenTest = std::function<bool(const QString& name)>;

    CNameDialog(const NameDialogTexts& texts, TakenTest isTaken, QWidget* parent = nullptr);

    QString Name() const;
    QLineEdit* NameEdit() const { return name_; }

    void accept() override;

private:
    NameDialogTexts texts_;
    TakenTest isTaken_;
    QLineEdit* name_;
};
