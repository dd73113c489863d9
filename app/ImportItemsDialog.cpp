/*
 * Implements the CSV item import dialog: two table models over a CItemImport, and the dialog that
 * drives it. Opening a file scans it, offering to re-read it as Windows-1252 when it is not UTF-8.
 * The scan fills the delimiter and identifier pickers and the mapping table, then runs a preview.
 * Each later change of delimiter, identifier, mapping or row option is queued through Later, which
 * disables Import until the new preview decides whether to enable it. Scan, preview and import
 * each run on a worker thread inside RunWithProgress, which disables the controls and relays
 * progress to the GUI thread. filling_ keeps combo changes made by the code from queuing reruns.
 */
#include "app/ImportItemsDialog.h"

#include "cli/OutputTarget.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>

namespace {

// A progress dialog appears only for a pass that takes longer than this.
constexpr int kProgressDelayMs = 400;
// The most problems a message box lists; the rest are counted.
constexpr size_t kProblemsShown = 12;

// Background for the row number of a bad row and for each cell that has a problem.
const QColor kBadCellColour(255, 214, 214);

// The character is stored as item data; FillDelimiter matches it against the importer's delimiter.
const struct {
    char delimiter;
    const char* name;
} kDelimiterNames[] = {{',', "Comma"}, {';', "Semicolon"}, {'\t', "Tab"}};

// The mapping table shows these texts and setData compares against them, so a choice is understood
// only by its exact text.
const char* const kSkipText = "Skip";
const char* const kNoteText = "Note";
const char* const kIdentifierText = "Item identifier";
const char* const kExistingText = "Existing parameter";
const char* const kNewText = "New parameter";

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Digits grouped by the system locale, for example 12345 as "12,345" in an English locale.
QString Grouped(qint64 number) { return QLocale::system().toString(number); }

// The problems of a report as lines for a message box, the first kProblemsShown of them.
std::string ProblemLines(const ImportReport& report)
{
    std::string lines;
    // Trace: with 15 problems this gives 12 lines, each led by a newline, then "... and 3 more".
    for (size_t i = 0; i < report.problems.size() && i < kProblemsShown; ++i)
        lines += "\n" + report.problems[i];
    if (report.problems.size() > kProblemsShown)
        lines += "\n... and " + std::to_string(report.problems.size() - kProblemsShown) + " more";
    return lines;
}

// Edits a cell by picking one of the texts its model offers under kChoicesRole; the choice is
// taken as soon as it is made.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItems(index.data(ImportMappingModel::kChoicesRole).toStringList());
        // activated fires on each choice the user makes, so the value is committed and the editor
        // closed at once instead of on focus loss. The const_cast is there because createEditor is
        // const but the signals are not.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<ChoiceDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // findText gives -1 when the cell's text is not among the choices, which leaves the combo
        // with no selection.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

// Only these two uses have a type and precision in the mapping and preview.
bool IsParameter(const ImportColumn& column)
{
    return column.use == ColumnUse::Parameter || column.use == ColumnUse::NewParameter;
}

}  // namespace

// ---- The mapping table ----------------------------------------------------------------------------

ImportMappingModel::ImportMappingModel(CDovaneDatabase& database, QObject* parent)
    : QAbstractTableModel(parent), database_(database)
{}

void ImportMappingModel::SetImport(CItemImport* import)
{
    // A reset rather than row signals, because the whole column list is replaced. ScanFile passes
    // null here before it replaces the importer.
    beginResetModel();
    import_ = import;
    endResetModel();
}

int ImportMappingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !import_ ? 0 : int(import_->Columns().size());
}

int ImportMappingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QString ImportMappingModel::UseText(const ImportColumn& column)
{
    switch (column.use) {
    // Skipped, and anything after the switch, shows "Skip".
    case ColumnUse::Identifier: return kIdentifierText;
    case ColumnUse::Note: return kNoteText;
    case ColumnUse::Parameter: return kExistingText;
    case ColumnUse::NewParameter: return kNewText;
    case ColumnUse::Skipped: break;
    }
    return kSkipText;
}

QString ImportMappingModel::TypeName(int32_t type) const
{
    // A name stored in the database comes first; the built-in names are used only when it is
    // empty.
    const std::string stored = database_.TypeName(type);
    if (!stored.empty())
        return Text(stored);
    // Any type other than numeric or date/time is shown as "Alphanumeric".
    return type == TYPE_NUMERIC    ? QStringLiteral("Numeric")
           : type == TYPE_DATETIME ? QStringLiteral("Date/Time")
                                   : QStringLiteral("Alphanumeric");
}

QString ImportMappingModel::TypeText(const ImportColumn& column) const
{
    if (!IsParameter(column))
        return {};
    return TypeName(column.type);
}

QStringList ImportMappingModel::TargetChoices(const ImportColumn& column) const
{
    // A column named as an existing parameter goes into it; any other becomes a new one.
    const QString parameter =
        column.use == ColumnUse::Parameter || column.propertyId != 0 ? kExistingText : kNewText;
    return {parameter, kNoteText, kSkipText};
}

QStringList ImportMappingModel::TypeChoices() const
{
    // setData turns a position in this list back into a type as TYPE_ALPHANUMERIC + position, so
    // the list must follow the type numbering from TYPE_ALPHANUMERIC.
    return {TypeName(TYPE_ALPHANUMERIC), TypeName(TYPE_NUMERIC), TypeName(TYPE_DATETIME)};
}

QVariant ImportMappingModel::data(const QModelIndex& index, int role) const
{
    if (!import_ || !index.isValid() || index.row() >= rowCount())
        return {};
    const ImportColumn& column = import_->Columns()[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case kColumnName: return Text(column.name);
        case kTarget: return UseText(column);
        case kType: {
            QString type = TypeText(column);
            // Only the display text gets extras, for example "Numeric (2 decimals)". The edit text
            // stays a bare type name, so the delegate's findText matches one of the choices.
            if (role == Qt::DisplayRole && column.type == TYPE_NUMERIC && IsParameter(column))
                type += QStringLiteral(" (%1 decimals)").arg(column.precision);
            if (role == Qt::DisplayRole && column.use == ColumnUse::NewParameter &&
                !column.typeChosen)
                type += QStringLiteral(", inferred");
            return type;
        }
        default: return {};
        }
    }
    // The delegate reads the choices through this role; only the target and type cells have any.
    if (role == kChoicesRole) {
        if (index.column() == kTarget)
            return TargetChoices(column);
        if (index.column() == kType)
            return TypeChoices();
    }
    return {};
}

QVariant ImportMappingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1 down the side.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case kColumnName: return QStringLiteral("Column");
    case kTarget: return QStringLiteral("Imported as");
    case kType: return QStringLiteral("Type");
    default: return {};
    }
}

Qt::ItemFlags ImportMappingModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!import_ || !index.isValid())
        return flags;
    const ImportColumn& column = import_->Columns()[size_t(index.row())];
    // The identifier row's target cannot be edited here; it changes only through the identifier
    // picker. The type can be edited only for new parameters.
    const bool editable = (index.column() == kTarget && column.use != ColumnUse::Identifier) ||
                          (index.column() == kType && column.use == ColumnUse::NewParameter);
    return editable ? flags | Qt::ItemIsEditable : flags;
}

bool ImportMappingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags here refuses any value for a locked cell, whether it comes from the
    // delegate or from elsewhere.
    if (!import_ || !index.isValid() || role != Qt::EditRole ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString chosen = value.toString();
    const int position = index.row();
    bool changed = false;
    if (index.column() == kTarget) {
        // Every text other than Skip or Note maps to Parameter. The check that follows refuses a
        // text the row is not offered, such as "New parameter" on a row offered "Existing
        // parameter".
        const ColumnUse use = chosen == kSkipText   ? ColumnUse::Skipped
                              : chosen == kNoteText ? ColumnUse::Note
                                                    : ColumnUse::Parameter;
        if (!TargetChoices(import_->Columns()[size_t(position)]).contains(chosen))
            return false;
        changed = import_->SetColumnUse(position, use);
    } else {
        // indexOf gives -1 for a text that is not a type name.
        const int type = int(TypeChoices().indexOf(chosen));
        if (type < 0)
            return false;
        changed = import_->SetColumnType(position, ParamType(type + TYPE_ALPHANUMERIC));
    }
    // An unchanged column sends no signals, so no preview is queued.
    if (!changed)
        return false;
    // A note chosen here takes the place of another column's note: every row may have changed.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, kColumnCount - 1));
    // The dialog answers this signal by queuing a new preview.
    emit mappingChanged();
    return true;
}

// ---- The preview --------------------------------------------------------------------------------------

ImportPreviewModel::ImportPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportPreviewModel::SetPreview(const CItemImport* import, ImportReport report)
{
    beginResetModel();
    report_ = std::move(report);
    columns_.clear();
    // Preview columns are the import columns that are not skipped, kept in their order; view
    // column i shows columns_[i - 1].
    if (import) {
        for (const ImportColumn& column : import->Columns())
            if (column.use != ColumnUse::Skipped)
                columns_.push_back(column);
    }
    endResetModel();
}

void ImportPreviewModel::Clear() { SetPreview(nullptr, {}); }

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(report_.preview.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    // The row number, the columns, the problems.
    return parent.isValid() || columns_.empty() ? 0 : int(columns_.size()) + 2;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PreviewRow& row = report_.preview[size_t(index.row())];
    const bool bad = !row.problems.empty();
    const int last = columnCount() - 1;
    if (index.column() == 0) {
        if (role == Qt::DisplayRole)
            return QString::number(row.row) + (bad           ? QStringLiteral(" (bad)")
                                               : row.updates ? QStringLiteral(" (update)")
                                                             : QString());
        if (role == Qt::BackgroundRole && bad)
            return kBadCellColour;
        return {};
    }
    if (index.column() == last) {
        QStringList problems;
        for (const std::string& problem : row.problems)
            problems << Text(problem);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return problems.join(QStringLiteral("; "));
        return {};
    }
    const ImportColumn& column = columns_[size_t(index.column() - 1)];
    // Cells are picked by the column's position in the file, not by the view column; a row shorter
    // than that shows an empty cell.
    if (size_t(column.position) >= row.cells.size())
        return {};
    const PreviewCell& cell = row.cells[size_t(column.position)];
    switch (role) {
    case Qt::DisplayRole: return Text(cell.text);
    case Qt::ToolTipRole: return cell.problem.empty() ? QVariant() : Text(cell.problem);
    case Qt::BackgroundRole: return cell.problem.empty() ? QVariant() : QVariant(kBadCellColour);
    default: return {};
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("Row");
    // Tested before the range check, because the problems section lies one past columns_.
    if (section == columnCount() - 1)
        return QStringLiteral("Problems");
    if (section < 0 || section > int(columns_.size()))
        return {};
    return Text(columns_[size_t(section - 1)].name);
}

// ---- The dialog ------------------------------------------------------------------------------------------

CImportItemsDialog::CImportItemsDialog(CDovaneDatabase& database, QWidget* parent)
    : QDialog(parent), database_(database)
{
    setWindowTitle(QStringLiteral("Import items"));
    // The settings start with the system's locale.
    settings_.locale = ImportLocale::System();
    BuildControls();
    resize(760, 620);
}

CImportItemsDialog::~CImportItemsDialog() = default;

void CImportItemsDialog::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    file_ = new QLineEdit(this);
    browse_ = new QPushButton(QStringLiteral("&Browse..."), this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);
    auto* fileLabel = new QLabel(QStringLiteral("CSV &file:"), this);
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, fileRow);
    connect(browse_, &QPushButton::clicked, this, &CImportItemsDialog::Browse);
    connect(file_, &QLineEdit::returnPressed, this, [this] { OpenFile(file_->text()); });

    delimiter_ = new QComboBox(this);
    for (const auto& entry : kDelimiterNames)
        delimiter_->addItem(QString::fromLatin1(entry.name), QChar::fromLatin1(entry.delimiter));
    encoding_ = new QLabel(this);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(delimiter_);
    delimiterRow->addWidget(encoding_, 1);
    auto* delimiterLabel = new QLabel(QStringLiteral("&Delimiter:"), this);
    delimiterLabel->setBuddy(delimiter_);
    form->addRow(delimiterLabel, delimiterRow);
    connect(delimiter_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            Later(&CImportItemsDialog::OnDelimiterChosen);
    });

    identifier_ = new QComboBox(this);
    auto* identifierLabel = new QLabel(QStringLiteral("Identifier c&olumn:"), this);
    identifierLabel->setBuddy(identifier_);
    form->addRow(identifierLabel, identifier_);
    connect(identifier_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            Later(&CImportItemsDialog::OnIdentifierChosen);
    });

    mappingModel_ = new ImportMappingModel(database_, this);
    mapping_ = new QTableView(this);
    mapping_->setModel(mappingModel_);
    mapping_->setItemDelegate(new ChoiceDelegate(mapping_));
    mapping_->setTabKeyNavigation(false);
    mapping_->setSelectionBehavior(QAbstractItemView::SelectItems);
    mapping_->setSelectionMode(QAbstractItemView::SingleSelection);
    mapping_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
    mapping_->horizontalHeader()->setStretchLastSection(true);
    mapping_->verticalHeader()->setDefaultSectionSize(mapping_->fontMetrics().height() + 8);
    auto* mappingLabel = new QLabel(QStringLiteral("Column &mapping (F2 changes a cell):"), this);
    mappingLabel->setBuddy(mapping_);
    layout->addWidget(mappingLabel);
    layout->addWidget(mapping_, 2);
    connect(mappingModel_, &ImportMappingModel::mappingChanged, this,
            [this] { Later(&CImportItemsDialog::RunPreview); });

    skipBadRows_ = new QCheckBox(QStringLiteral("S&kip bad rows"), this);
    update_ = new QCheckBox(QStringLiteral("&Update items with the same identifier"), this);
    auto* options = new QHBoxLayout;
    options->addWidget(skipBadRows_);
    options->addWidget(update_);
    options->addStretch(1);
    layout->addLayout(options);
    for (QCheckBox* option : {skipBadRows_, update_})
        connect(option, &QCheckBox::toggled, this,
                [this] { Later(&CImportItemsDialog::OnRowOptionChanged); });

    previewModel_ = new ImportPreviewModel(this);
    preview_ = new QTableView(this);
    preview_->setModel(previewModel_);
    preview_->setTabKeyNavigation(false);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->verticalHeader()->hide();
    preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 8);
    preview_->horizontalHeader()->setStretchLastSection(true);
    auto* previewLabel =
        new QLabel(QStringLiteral("Pre&view of the first %1 rows:").arg(kPreviewRows), this);
    previewLabel->setBuddy(preview_);
    layout->addWidget(previewLabel);
    layout->addWidget(preview_, 3);

    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setMinimumHeight(2 * summary_->fontMetrics().lineSpacing() + 4);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);
    auto* help = new QLabel(
        QStringLiteral("The first row names the columns. Descriptions, links and colours are "
                       "not part of the CSV file: they are neither imported nor exported."),
        this);
    help->setWordWrap(true);
    layout->addWidget(help);

    buttons_ = new QDialogButtonBox(this);
    import_ = buttons_->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    buttons_->addButton(QDialogButtonBox::Cancel);
    import_->setEnabled(false);
    layout->addWidget(buttons_);
    connect(import_, &QPushButton::clicked, this, &CImportItemsDialog::RunImport);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CImportItemsDialog::CurrentPath() const { return file_->text().trimmed(); }

void CImportItemsDialog::Browse()
{
    const std::string chosen =
        GetOpenFileName(this, "Import items", "CSV Files (*.csv *.txt);;All Files (*)",
                        QFileInfo(CurrentPath()).absolutePath().toStdString());
    if (!chosen.empty())
        OpenFile(Text(chosen));
}

bool CImportItemsDialog::OpenFile(const QString& path)
{
    filling_ = true;
    file_->setText(path);
    filling_ = false;
    const std::string file = path.toStdString();
    // Refuses to read the dataset that the database is writing.
    if (IsSameFile(file, database_.currentDatasetPath())) {
        MessageBox("Cannot import " + file + ": it is the dataset being written.", {},
                   MB_OK | MB_ICONERROR, this);
        return false;
    }
    // A new file starts again from delimiter 0 and UTF-8 instead of the previous file's settings;
    // FillDelimiter then shows the delimiter the scan reports.
    settings_.delimiter = 0;
    settings_.encoding = CsvEncoding::Utf8;
    scannedPath_ = path;
    return ScanFile();
}

bool CImportItemsDialog::ScanFile()
{
    // Each scan builds a new importer from the current settings and both row options, so a rescan
    // carries no state from the last one.
    const auto scan = [this](Outcome& scanned) {
        importer_ = std::make_unique<CItemImport>(
            database_, ImportSource::File(scannedPath_.toStdString()), settings_);
        importer_->SetUpdate(update_->isChecked());
        importer_->SetSkipBadRows(skipBadRows_->isChecked());
        RunWithProgress(QStringLiteral("Reading %1...").arg(scannedPath_),
                        [&](const ImportProgressFn& progress, const ImportCancelFn& cancel) {
                            scanned = importer_->Scan(progress, cancel);
                        });
    };
    // The models let go of the old importer before the scan replaces it.
    mappingModel_->SetImport(nullptr);
    previewModel_->Clear();
    Outcome scanned;
    scan(scanned);
    // One retry at most: only when a UTF-8 read failed for not being UTF-8 and the user agrees.
    if (!scanned && importer_->NotUtf8() && settings_.encoding == CsvEncoding::Utf8 &&
        MessageBox(scanned.FirstText() + ".\nRead it as Windows-1252?", "Import items",
                   MB_YESNO | MB_ICONQUESTION, this) == IDYES) {
        settings_.encoding = CsvEncoding::Windows1252;
        scan(scanned);
    }
    if (!scanned) {
        // A not-UTF-8 failure was already raised by the question above, so it gets no second box;
        // other errors are shown.
        if (!scanned.Messages().empty() && !importer_->NotUtf8())
            MessageBox(scanned.FirstText(), "Import items", MB_OK | MB_ICONERROR, this);
        importer_.reset();
        summary_->setText(QStringLiteral("No file read."));
        import_->setEnabled(false);
        return false;
    }
    encoding_->setText(settings_.encoding == CsvEncoding::Utf8
                           ? QStringLiteral("Read as UTF-8")
                           : QStringLiteral("Read as Windows-1252"));
    // Both fill methods set filling_, so their combo signals queue nothing.
    FillDelimiter();
    FillIdentifierPicker();
    mappingModel_->SetImport(importer_.get());
    mapping_->resizeColumnsToContents();
    QStringList notices;
    for (const std::string& notice : importer_->Notices())
        notices << Text(notice);
    // RunPreview writes the summary, and the scan's notices are then put in front of it.
    RunPreview();
    if (!notices.isEmpty())
        summary_->setText(notices.join(QLatin1Char('\n')) + QLatin1Char('\n') + summary_->text());
    return true;
}

void CImportItemsDialog::FillDelimiter()
{
    filling_ = true;
    // When no entry matches the importer's delimiter, the previous selection stays.
    for (int i = 0; i < delimiter_->count(); ++i)
        if (delimiter_->itemData(i).toChar() == QChar::fromLatin1(importer_->Delimiter()))
            delimiter_->setCurrentIndex(i);
    filling_ = false;
}

void CImportItemsDialog::FillIdentifierPicker()
{
    filling_ = true;
    identifier_->clear();
    for (const ImportColumn& column : importer_->Columns()) {
        // The item data is the column's file position, which OnIdentifierChosen passes to
        // SetColumnUse.
        identifier_->addItem(Text(column.name), column.position);
        if (column.use == ColumnUse::Identifier)
            identifier_->setCurrentIndex(identifier_->count() - 1);
    }
    filling_ = false;
}

void CImportItemsDialog::Later(void (CImportItemsDialog::*step)())
{
    // Import is disabled at once. The step runs later from the event loop, after the signal that
    // asked for it has returned, and the preview it leads to decides whether Import comes back.
    import_->setEnabled(false);
    QMetaObject::invokeMethod(
        this, [this, step] { (this->*step)(); }, Qt::QueuedConnection);
}

void CImportItemsDialog::OnDelimiterChosen()
{
    if (!importer_)
        return;
    // Only the delimiter changes; the encoding chosen for this file is kept for the rescan.
    settings_.delimiter = delimiter_->currentData().toChar().toLatin1();
    ScanFile();
}

void CImportItemsDialog::OnIdentifierChosen()
{
    if (!importer_ || identifier_->currentIndex() < 0)
        return;
    // The mapping model is reset because the column that held the identifier before may have
    // changed as well.
    importer_->SetColumnUse(identifier_->currentData().toInt(), ColumnUse::Identifier);
    mappingModel_->SetImport(importer_.get());
    RunPreview();
}

void CImportItemsDialog::OnRowOptionChanged()
{
    if (!importer_)
        return;
    importer_->SetUpdate(update_->isChecked());
    importer_->SetSkipBadRows(skipBadRows_->isChecked());
    RunPreview();
}

void CImportItemsDialog::RunPreview()
{
    if (!importer_)
        return;
    const std::vector<std::string> problems = importer_->MappingProblems();
    // A mapping problem stops the check of the rows: the preview shows its columns with no rows,
    // and Import stays off.
    if (!problems.empty()) {
        previewModel_->SetPreview(importer_.get(), {});
        QStringList lines;
        for (const std::string& problem : problems)
            lines << Text(problem);
        summary_->setText(QStringLiteral("Cannot import: ") + lines.join(QStringLiteral("; ")));
        import_->setEnabled(false);
        return;
    }
    ImportReport report;
    RunWithProgress(QStringLiteral("Checking the rows..."),
                    [&](const ImportProgressFn& progress, const ImportCancelFn& cancel) {
                        report = importer_->Preview(progress, cancel);
                    });
    QString summary = Text(report.Summary());
    // A cancelled check replaces the summary, so no stale counts are shown.
    if (report.ending == ImportReport::Ending::Cancelled)
        summary = QStringLiteral("The check of the rows was cancelled.");
    else if (report.badRows > 0)
        summary += QStringLiteral(" The first bad row: ") + Text(report.problems.front());
    summary_->setText(summary);
    // Enabled only when the import would write something.
    import_->setEnabled(report.ending == ImportReport::Ending::Previewed &&
                        (report.badRows == 0 || report.skipBadRows) &&
                        report.badRows < report.rows);
    // The report is moved in last, after its fields were read above.
    previewModel_->SetPreview(importer_.get(), std::move(report));
    preview_->resizeColumnsToContents();
}

void CImportItemsDialog::RunImport()
{
    if (!importer_)
        return;
    ImportReport report;
    RunWithProgress(QStringLiteral("Importing the items..."),
                    [&](const ImportProgressFn& progress, const ImportCancelFn& cancel) {
                        report = importer_->Import(progress, cancel);
                    });
    // Only an import that wrote something closes the dialog; otherwise it stays open so the
    // mapping or options can be changed.
    if (report.WroteSomething())
        ShowImported(report);
    else
        ShowNothingImported(report);
}

void CImportItemsDialog::ShowImported(const ImportReport& report)
{
    // Kept in result_, so the caller can read it after accept.
    result_ = report;
    std::string text = report.Summary();
    if (report.badRows > 0)
        text += "\n" + ProblemLines(report);
    MessageBox(text, "Import items", MB_OK | MB_ICONINFORMATION, this);
    accept();
}

void CImportItemsDialog::ShowNothingImported(const ImportReport& report)
{
    summary_->setText(Text(report.Summary()));
    // After a cancel the summary line is enough; no message box is shown.
    if (report.ending == ImportReport::Ending::Cancelled)
        return;
    std::string text = report.Summary();
    if (report.ending == ImportReport::Ending::RefusedBadRows)
        text += "\n" + ProblemLines(report) + "\n\nChoose \"Skip bad rows\" to import the others.";
    MessageBox(text, "Import items", MB_OK | MB_ICONERROR, this);
}

// ---- Work on the worker thread ------------------------------------------------------------------------

void CImportItemsDialog::RunWithProgress(
    const QString& label,
    const std::function<void(const ImportProgressFn&, const ImportCancelFn&)>& work)
{
    // A range of 0 to 0 shows a busy indicator until ShowProgress sets a maximum.
    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 0, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    // Without autoClose and autoReset off, reaching the maximum would hide or reset the dialog
    // while work is still going on.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Atomic because the GUI thread sets it and the worker reads it.
    std::atomic<bool> cancelled{false};
    connect(&progress, &QProgressDialog::canceled, this, [&cancelled] { cancelled = true; });

    // The worker waits while its report is shown, so a Cancel chosen then is seen at once.
    const ImportProgressFn report = [this, &progress](const ImportProgress& reached) {
        // A blocking queued call deadlocks when made from the GUI thread itself, so this callback
        // may be called only from the worker.
        QMetaObject::invokeMethod(
            this, [this, &progress, reached] { ShowProgress(progress, reached); },
            Qt::BlockingQueuedConnection);
    };
    const ImportCancelFn cancel = [&cancelled] { return cancelled.load(); };

    // The controls wait; the progress dialog, a window of its own, stays enabled for Cancel.
    QList<QWidget*> disabled;
    // Only direct, non-window children that are enabled now are recorded, so controls already off,
    // such as Import, stay off afterwards.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isEnabled()) {
            child->setEnabled(false);
            disabled << child;
        }
    }
    QEventLoop loop;
    // References to locals are valid in the thread because this function does not return before
    // wait(). The loop keeps the GUI thread serving progress calls and Cancel.
    std::unique_ptr<QThread> worker(QThread::create([&] { work(report, cancel); }));
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Skips the loop when the work has already ended.
    if (!worker->isFinished())
        loop.exec();
    // Waiting here makes sure the thread has fully stopped before unique_ptr destroys it.
    worker->wait();
    for (QWidget* child : disabled)
        child->setEnabled(true);
}

void CImportItemsDialog::ShowProgress(QProgressDialog& progress, const ImportProgress& reached)
{
    if (reached.totalRows > 0) {
        // The maximum is clamped to int; a total of 3,000,000,000 rows becomes INT_MAX.
        progress.setMaximum(int(std::min<int64_t>(reached.totalRows, INT_MAX)));
        progress.setValue(int(std::min(reached.rowsRead, reached.totalRows)));
        progress.setLabelText(QStringLiteral("%1 of %2 rows")
                                  .arg(Grouped(reached.rowsRead), Grouped(reached.totalRows)));
    } else {
        progress.setLabelText(QStringLiteral("%1 rows read").arg(Grouped(reached.rowsRead)));
    }
    // Emitted on the GUI thread while the worker is still blocked, together with the dialog and
    // both counts.
    emit progressShown(&progress, reached.rowsRead, reached.totalRows);
}
