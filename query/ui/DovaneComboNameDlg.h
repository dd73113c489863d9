// CDovaneComboNameDlg: "Enter permutation name...", the name under which the
// cycle bar saves the shown arrangement of the columns. The name starts as "New
// permutation", all of it selected. OK refuses an empty name and a name the
// query's saved permutations already have (in any letter case), each with its
// message and the focus back on the name.
#pragma once

#include "widgets/NameDialog.h"

#include <QStringList>

inline constexpr const char* kPermutationNameTitle = "Enter permutation name...";
inline constexpr const char* kNewPermutationName = "New permutation";
inline constexpr const char* kInvalidPermutationName = "Please, enter valid name";
inline constexpr const char* kPermutationNameTaken = "Permutation with this name already exists";

class CDovaneComboNameDlg : public CNameDialog {
    Q_OBJECT

public:
    // `takenNames`: the names of the saved permutations.
    explicit CDovaneComboNameDlg(const QStringList& takenNames, QWidget* parent = nullptr);
};
