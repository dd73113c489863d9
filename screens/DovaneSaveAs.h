// CDovaneSaveAs: the "Save query as..." dialog: one name, starting as "NEW
// QUERY". OK refuses an empty name and a name equal (letter case counting) to
// one of the names the caller passed, each with its message and the focus back
// on the name; otherwise the dialog closes with the name.
#pragma once

#include "widgets/NameDialog.h"

#include <QStringList>

class CDovaneSaveAs : public CNameDialog {
    Q_OBJECT

public:
    // `takenNames`: the names a new query may not have.
    explicit CDovaneSaveAs(const QStringList& takenNames, QWidget* parent = nullptr);
};
