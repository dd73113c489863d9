// The "Save query as..." dialog: its texts and the name check, letter case
// counting.
#include "screens/DovaneSaveAs.h"

#include <QLineEdit>

namespace {
const char kInvalidName[] = "Please, enter valid name";
const char kNameTaken[] = "Query with this name already exists";
}  // namespace

CDovaneSaveAs::CDovaneSaveAs(const QStringList& takenNames, QWidget* parent)
    : CNameDialog(
          {tr("Save query as..."), QStringLiteral("NEW QUERY"), kInvalidName, kNameTaken},
          [takenNames](const QString& name) {
              return takenNames.contains(name, Qt::CaseSensitive);
          },
          parent)
{
    NameEdit()->setObjectName("queryName");
}
