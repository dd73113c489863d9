/*
 * Builds a grid with the captioned left list, the move buttons and the captioned right list side
 * by side, and places an OK/Cancel box below it.
 */
#include "screens/TwoListLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

void LayOutTwoListDialog(QDialog* dialog, const QString& leftCaption, QListWidget* left,
                         const QString& rightCaption, QListWidget* right,
                         std::initializer_list<QPushButton*> moveButtons)
{
    auto* leftLabel = new QLabel(leftCaption, dialog);
    leftLabel->setBuddy(left);
    auto* rightLabel = new QLabel(rightCaption, dialog);
    rightLabel->setBuddy(right);
    // The stretches above and below centre the buttons vertically between the lists.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : moveButtons)
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(leftLabel, 0, 0);
    grid->addWidget(rightLabel, 0, 2);
    grid->addWidget(left, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(right, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* layout = new QVBoxLayout(dialog);
    // Stretch factor 1 gives the grid any extra height, so the button box keeps its size.
    layout->addLayout(grid, 1);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // Cancel calls the dialog's virtual reject, so an override such as one restoring saved state
    // also runs on Cancel.
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}
