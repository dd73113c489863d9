// CImportItemsDialog: File > "Import items...". The user picks a CSV file; the dialog reads it
// once (store/ItemImport.h: the scan) and shows what the import would do: the delimiter found
// (changeable), the identifier column (a picker), a mapping table with one row per column of the
// file (imported as an existing parameter, a new one of a type that can be changed, the note, or
// skipped) and the first rows as they will be imported, bad cells marked with the reason. Every
// change of the mapping or the options runs the preview again. A file that is not UTF-8 is read
// as Windows-1252 once the user agreed.
//
// Every pass over the file (scan, preview, import) runs on a worker thread while a progress
// dialog counts the rows and offers Cancel; the window thread keeps handling events, and the
// dialog is disabled meanwhile, so nothing else uses the dataset while the worker does. The
// worker hands each progress report to the window thread and waits until it is shown, so a
// Cancel chosen then is seen by the worker's next check. The import is one transaction: a
// failure or a Cancel leaves the dataset as it was. The dialog ends accepted once something
// was imported; the caller reloads what its screens show.
#pragma once

#include "store/ItemImport.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>
#include <string>

class CDovaneDatabase;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTableView;

// ---- The mapping table: one row per column of the file ------------------------------------------
// Columns: the file's column name, what it is imported as, and the type of the parameter. The
// second and third are edited with a list of choices (kChoicesRole); the identifier is chosen
// with the dialog's picker, and the type only for a new parameter.
class ImportMappingModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum { kColumnName, kTarget, kType, kColumnCount };
    // The choices an editable cell offers, as a QStringList.
    static constexpr int kChoicesRole = Qt::UserRole + 1;

    explicit ImportMappingModel(CDovaneDatabase& database, QObject* parent = nullptr);

    // Shows the columns of `import` (null: none); called again after every scan.
    void SetImport(CItemImport* import);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes one of the cell's choices (its text).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The texts shown for a use and a type.
    static QString UseText(const ImportColumn& column);
    QString TypeText(const ImportColumn& column) const;

signals:
    // The mapping changed: the preview is out of date.
    void mappingChanged();

private:
    QStringList TargetChoices(const ImportColumn& column) const;
    QStringList TypeChoices() const;
    QString TypeName(int32_t type) const;

    CDovaneDatabase& database_;
    CItemImport* import_ = nullptr;
};

// ---- The preview: the first rows as they will be imported ---------------------------------------
// Columns: the file's row number, every column that is imported, and the row's problems. A bad
// cell is marked (background, tool tip with the reason); so is the row number of a bad row.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ImportPreviewModel(QObject* parent = nullptr);

    // Shows `report`'s preview rows over the columns as `import` maps them now.
    void SetPreview(const CItemImport* import, ImportReport report);
    void Clear();
    const ImportReport& Report() const { return report_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ImportReport report_;
    std::vector<ImportColumn> columns_;  // the imported ones, in file order
};

// ---- The dialog ------------------------------------------------------------------------------------
class CImportItemsDialog : public QDialog {
    Q_OBJECT

public:
    // Imports into the dataset open in `database`, which must be writable.
    explicit CImportItemsDialog(CDovaneDatabase& database, QWidget* parent = nullptr);
    ~CImportItemsDialog() override;

    // Reads the file at `path` as the file to import (what choosing it with "Browse..." does).
    // False when it could not be read (the user was told why).
    bool OpenFile(const QString& path);
    // What the last import did (Ending::Failed while nothing was imported).
    const ImportReport& Result() const { return result_; }

    // ---- The controls, for the tests and the screenshots --------------------------------------
    QLineEdit* FileEdit() const { return file_; }
    QPushButton* BrowseButton() const { return browse_; }
    QComboBox* DelimiterCombo() const { return delimiter_; }
    QComboBox* IdentifierCombo() const { return identifier_; }
    QTableView* MappingView() const { return mapping_; }
    QTableView* PreviewView() const { return preview_; }
    QCheckBox* SkipBadRowsCheck() const { return skipBadRows_; }
    QCheckBox* UpdateCheck() const { return update_; }
    QLabel* SummaryLabel() const { return summary_; }
    QPushButton* ImportButton() const { return import_; }
    ImportMappingModel& MappingModel() const { return *mappingModel_; }
    ImportPreviewModel& PreviewModel() const { return *previewModel_; }

signals:
    // A pass reported how far it got (shown in `progress`, which is open now).
    void progressShown(QProgressDialog* progress, qint64 rowsRead, qint64 totalRows);

private:
    void BuildControls();
    // Runs `step` once the event that asked for it is handled (an editor closed, a click
    // ended): a pass runs an event loop of its own. The Import button waits meanwhile.
    void Later(void (CImportItemsDialog::*step)());
    void Browse();
    // Reads the file again with the delimiter and encoding chosen now. False when it failed.
    bool ScanFile();
    void FillDelimiter();
    void FillIdentifierPicker();
    void OnDelimiterChosen();
    void OnIdentifierChosen();
    void OnRowOptionChanged();
    void RunPreview();
    void RunImport();
    void ShowImported(const ImportReport& report);
    void ShowNothingImported(const ImportReport& report);
    // Runs `work` on a worker thread with the progress dialog (`label` says what it does), and
    // keeps handling the window's events until it ended.
    void RunWithProgress(
        const QString& label,
        const std::function<void(const ImportProgressFn&, const ImportCancelFn&)>& work);
    void ShowProgress(QProgressDialog& progress, const ImportProgress& reached);
    QString CurrentPath() const;

    CDovaneDatabase& database_;
    std::unique_ptr<CItemImport> importer_;
    ImportSettings settings_;
    QString scannedPath_;
    ImportReport result_;
    bool filling_ = false;  // the controls are being filled: their signals change nothing

    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QLabel* encoding_ = nullptr;
    QComboBox* identifier_ = nullptr;
    QTableView* mapping_ = nullptr;
    QTableView* preview_ = nullptr;
    QCheckBox* skipBadRows_ = nullptr;
    QCheckBox* update_ = nullptr;
    QLabel* summary_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* import_ = nullptr;
    ImportMappingModel* mappingModel_ = nullptr;
    ImportPreviewModel* previewModel_ = nullptr;
};
