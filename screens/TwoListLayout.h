// The layout the two "choose from a list" dialogs share: a labelled list of what can be chosen on
// the left, a labelled list of what is chosen on the right, the move buttons between them and
// OK / Cancel below. Each label is the buddy of its list, so the list's accessible name is the
// label's caption.
#pragma once

#include <QString>

#include <initializer_list>

class QDialog;
class QListWidget;
class QPushButton;

// Lays out `dialog` as above and connects OK and Cancel to accept and reject.
void LayOutTwoListDialog(QDialog* dialog, const QString& leftCaption, QListWidget* left,
                         const QString& rightCaption, QListWidget* right,
                         std::initializer_list<QPushButton*> moveButtons);
