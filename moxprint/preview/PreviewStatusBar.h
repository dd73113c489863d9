// The preview's status bar: the zoom segment ("x 0.75"), the page segment ("1 / 3"; a click
// or Enter opens the page-number box over it), the page scroll bar, the status text and the
// progress meter. The segments are named by what they show ("Zoom", "Page", "Status") and
// give their current text to assistive technology as their value, announcing each change.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;

class MoxStatusBar : public QWidget {
    Q_OBJECT
public:
    MoxStatusBar(uint32_t openFlags, QWidget* parent);

    void SetZoomText(const QString& text);
    void SetPageText(const QString& text);
    QString ZoomText() const;
    QString PageText() const;
    void SetPageRange(int count, int visible, bool tracking);
    void SetStatusText(const QString& text);
    QString StatusText() const;
    void SetToolTips(const QString& zoom, const QString& page, const QString& status);

    // The page-number box: a right-aligned edit over the page segment, digits only.
    void OpenPageBox(int visiblePage);
    void ClosePageBox();
    QLineEdit* PageBox() const { return pageBox_; }

    QProgressBar* Meter() const { return meter_; }
    QScrollBar* PageScroller() const { return scroller_; }
    QPushButton* PageSegment() const { return page_; }
    QLabel* ZoomSegment() const { return zoom_; }

signals:
    void pageChosen(int page);  // from the page box or the page scroll bar
    void pageSegmentClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakePageBox();

    QLabel* zoom_ = nullptr;
    QPushButton* page_ = nullptr;
    QScrollBar* scroller_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* meter_ = nullptr;
    QLineEdit* pageBox_ = nullptr;
    int pageCount_ = 1;
};
