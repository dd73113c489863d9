// CDovaneItemDescr: the "Item Description" dialog, a larger rich-text editor for the current
// item's description. It takes and gives back the description as rich text format; the host
// stores the text on OK.
#pragma once

#include <QDialog>

#include <string>

class CDovaneRichEditCtrl;

class CDovaneItemDescr : public QDialog {
    Q_OBJECT

public:
    explicit CDovaneItemDescr(const std::string& rtf, QWidget* parent = nullptr);

    // The edited description as rich text format.
    std::string Description() const;
    CDovaneRichEditCtrl* Editor() const { return editor_; }

private:
    CDovaneRichEditCtrl* editor_;
};
