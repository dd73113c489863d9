// CDovaneNote: the "Note" dialog of the Items screen, where the user edits the current item's
// plain-text note. The note holds at most kMaxLength characters: a longer text is refused on OK
// with a message and stays in the box for the user to shorten. F1 opens the Items help topic.
#pragma once

#include <QDialog>

class QPlainTextEdit;

class CDovaneNote : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 255;

    explicit CDovaneNote(const QString& note, QWidget* parent = nullptr);

    QString Note() const { return note_; }
    QPlainTextEdit* NoteBox() const { return box_; }

    void accept() override;

signals:
    // F1 in the dialog: the host opens its help topic.
    void HelpRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* box_;
    QString note_;
};
