// CSampleButton: the splash window's picture, drawn as a flat button that fills its place with
// one image. It takes no focus; a click on it opens the sample dataset (the splash window passes
// the click on), the same as "Open Sample dataset" (Ctrl+D) from the keyboard.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class CSampleButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CSampleButton(const QPixmap& picture, QWidget* parent = nullptr);

    QSize sizeHint() const override { return picture_.size(); }
    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
