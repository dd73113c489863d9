// The permutation name dialog: its texts and the name check, in any letter case
// as the dataset compares names.
#include "query/ui/DovaneComboNameDlg.h"

#include "store/TextRules.h"

#include <QLineEdit>

#include <algorithm>

CDovaneComboNameDlg::CDovaneComboNameDlg(const QStringList& takenNames, QWidget* parent)
    : CNameDialog(
          {QString::fromLatin1(kPermutationNameTitle), QString::fromLatin1(kNewPermutationName),
           kInvalidPermutationName, kPermutationNameTaken},
          [takenNames](const QString& name) {
              const std::string wanted = name.toStdString();
              return std::any_of(takenNames.begin(), takenNames.end(), [&](const QString& taken) {
                  return SameTextIgnoringCase(taken.toStdString(), wanted);
              });
          },
          parent)
{
    NameEdit()->setObjectName("permutationName");
}
