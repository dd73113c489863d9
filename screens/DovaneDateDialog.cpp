// The date condition dialog: the operation list of the store, two date texts and the calendar.
#include "screens/DovaneDateDialog.h"

#include "platform/MessageBox.h"
#include "store/DateInput.h"
#include "widgets/DovaneCalendarDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A null or invalid date is shown as today, formatted the way the user would type it.
QString ShownDate(const QDate& date)
{
    const QDate shown = date.isValid() ? date : QDate::currentDate();
    return QString::fromStdString(FormatDateForTyping(AutomationDate::FromQDate(shown)));
}
}  // namespace

// The two dates are copied out of the condition; the condition itself is written only in accept().
CDovaneDateDialog::CDovaneDateDialog(CDovaneQuery& store, tagCONDITION& condition, QWidget* parent)
    : QDialog(parent), condition_(condition), firstDate_(condition.ARGUMENT_DATE.ToQDate()),
      secondDate_(condition.ARGUMENT_DATE_2.ToQDate()), operation_(new QComboBox(this)),
      first_(new QLineEdit(this)), second_(new QLineEdit(this)),
      secondLabel_(new QLabel(tr("&Second:"), this)),
      firstButton_(new QPushButton(QStringLiteral("..."), this)),
      secondButton_(new QPushButton(QStringLiteral("..."), this)),
      allBut_(new QCheckBox(tr("All &but these"), this))
{
    setWindowTitle(tr("Values"));
    allBut_->setChecked(condition.ALL_BUT);
    firstButton_->setAccessibleName(tr("Choose the first date"));
    firstButton_->setFixedWidth(32);
    secondButton_->setFixedWidth(32);
    secondButton_->setAccessibleName(tr("Choose the second date"));
    auto* operationLabel = new QLabel(tr("O&peration"), this);
    operationLabel->setBuddy(operation_);
    auto* firstLabel = new QLabel(tr("&First:"), this);
    firstLabel->setBuddy(first_);
    secondLabel_->setBuddy(second_);
    auto* grid = new QGridLayout;
    grid->addWidget(operationLabel, 0, 0);
    grid->addWidget(operation_, 0, 1, 1, 2);
    grid->addWidget(firstLabel, 1, 0);
    grid->addWidget(first_, 1, 1);
    grid->addWidget(firstButton_, 1, 2);
    grid->addWidget(secondLabel_, 2, 0);
    grid->addWidget(second_, 2, 1);
    grid->addWidget(secondButton_, 2, 2);
    grid->addWidget(allBut_, 3, 1, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(firstButton_, &QPushButton::clicked, this, [this] { ChooseDateFor(false); });
    connect(secondButton_, &QPushButton::clicked, this, [this] { ChooseDateFor(true); });

    // The list is filled only when the store loads the date/time operations and has more than one.
    // Otherwise the combo box stays empty, its index stays -1, and ChosenOperation falls back to
    // the condition's own operation.
    if (store.LoadOperations(TYPE_DATETIME) && store.Operations().size() > 1) {
        for (const tagOPERATION& entry : store.Operations())
            operation_->addItem(QString::fromStdString(entry.OPERATION), entry.OPERATION_ID);
        // If the condition's operation is not in the list, findData gives -1 and max picks the
        // first entry.
        operation_->setCurrentIndex(std::max(0, operation_->findData(condition.OPERATION_ID)));
    }
    ShowDates();
    // Connected after the list is filled, so the items added above do not fire it. The explicit
    // call below then sets the starting enabled state of "Second:".
    connect(operation_, &QComboBox::currentIndexChanged, this,
            &CDovaneDateDialog::OnOperationChanged);
    OnOperationChanged();
    operation_->setFocus();
}

void CDovaneDateDialog::ShowDates()
{
    first_->setText(ShownDate(firstDate_));
    second_->setText(ShownDate(secondDate_));
}

int32_t CDovaneDateDialog::ChosenOperation() const
{
    return operation_->currentIndex() < 0 ? condition_.OPERATION_ID
                                          : operation_->currentData().toInt();
}

void CDovaneDateDialog::OnOperationChanged()
{
    // Only the between operation uses a second date.
    const bool between = ChosenOperation() == kBetweenOperation;
    // The label and button are disabled together with the box, so a disabled second date can be
    // neither typed nor picked.
    for (QWidget* control : std::initializer_list<QWidget*>{second_, secondLabel_, secondButton_})
        control->setEnabled(between);
}

// The calendar opens on the date the box reads as (what the user typed), else on the stored
// one, else on today.
void CDovaneDateDialog::ChooseDateFor(bool second)
{
    QLineEdit* box = second ? second_ : first_;
    QDate& date = second ? secondDate_ : firstDate_;
    const TypedDate typed = ReadTypedDate(box->text().toStdString());
    // If the typed text does not read as a date, the calendar starts from the remembered date
    // instead.
    const QDate start = typed.IsDate() ? typed.date.ToQDate() : date;
    const std::optional<QDate> chosen =
        ChooseDate(this, start, second ? tr("Second") : tr("First"));
    // When the calendar is cancelled, both the box and the remembered date stay as they were.
    if (!chosen)
        return;
    date = *chosen;
    box->setText(ShownDate(date));
}

bool CDovaneDateDialog::TakeTypedDate(QLineEdit* box, const QString& field, QDate& date)
{
    const std::string text = box->text().toStdString();
    const TypedDate typed = ReadTypedDate(text);
    if (typed.IsDate()) {
        date = typed.date.ToQDate();
        return true;
    }
    // A warning names the field and the rejected text. Focus and selection then go back to the box
    // so that the user can retype at once.
    MessageBox(NotADateMessage(field.toStdString(), text), {}, MB_OK | MB_ICONWARNING, this);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

// The dates as shown: a date left unset shows as today, and the condition restricts by the shown
// dates even when the calendar was not opened (a query that ignored them would show rows the
// user has excluded). A disabled "Second:" keeps its date.
void CDovaneDateDialog::accept()
{
    QDate first;
    // A disabled second box is not read, so the second date is the remembered one, or today if
    // none is set; ARGUMENT_DATE_2 therefore always gets a real date.
    QDate second = secondDate_.isValid() ? secondDate_ : QDate::currentDate();
    // The first date is always read, whatever the operation.
    if (!TakeTypedDate(first_, tr("First"), first))
        return;
    if (second_->isEnabled() && !TakeTypedDate(second_, tr("Second"), second))
        return;
    // The members and the condition change only after both dates have been read, so a refused date
    // leaves everything as it was.
    firstDate_ = first;
    secondDate_ = second;
    condition_.OPERATION_ID = ChosenOperation();
    condition_.ARGUMENT_DATE = AutomationDate::FromQDate(first);
    condition_.ARGUMENT_DATE_2 = AutomationDate::FromQDate(second);
    condition_.noDate = false;
    condition_.ALL_BUT = allBut_->isChecked();
    // Closes the dialog with the Accepted result once the condition has been written.
    QDialog::accept();
}
