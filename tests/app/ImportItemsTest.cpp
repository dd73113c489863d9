// File > "Import items..." and "Export items..." in the started program: the import dialog driven
// as a user drives it (the file picked, a column skipped, a type changed, the preview read, the
// import run, the items found on the Items screen), a Cancel in the middle of a long import, the
// refusals, and the export compared with the headless command's bytes. Its keyboard reach (a
// mnemonic per control, Tab leaving the tables) is checked with every dialog's, in
// KeyboardReachTest.cpp.
#include "app/ImportItemsDialog.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "screens/CommandIds.h"
#include "store/DovaneDatabase.h"
#include "tests/app/AppFixture.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"
#include "widgets/TitleTipListCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

namespace {

QByteArray FileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The rows of a mapping or preview model whose first (or `column`) cell reads `text`.
int RowOf(const QAbstractItemModel& model, const QString& text, int column = 0)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, column).data().toString() == text)
            return row;
    return -1;
}

int HeaderOf(const QAbstractItemModel& model, const QString& title)
{
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == title)
            return column;
    return -1;
}

class ImportFromTheMenu : public StartedApp {
protected:
    void SetUp() override
    {
        StartedApp::SetUp();
        dataset_ = folder_.Path("shop.tvd");
        std::string error;
        ASSERT_TRUE(BuildDataset(
            dataset_,
            {.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red"}}, {"Price", TYPE_NUMERIC, 2}},
             .items = {{"Old", {{"Colour", "Red"}, {"Price", "3"}}}}},
            error))
            << error;
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_)));
        Frame().resize(1000, 700);
        Frame().show();
    }

    // Chooses the File menu's command and, while its modal dialog runs, `drive` it; the dialog
    // is closed afterwards if `drive` left it open (a failed check must not hang the test).
    void RunImportDialog(const std::function<void(CImportItemsDialog&)>& drive)
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CImportItemsDialog*>(QApplication::activeModalWidget());
            driven = dialog != nullptr;
            if (!dialog)
                return;
            drive(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        Frame().OnCommand(ID_IMPORT_ITEMS);
        EXPECT_TRUE(driven) << "no import dialog was shown";
    }

    // Picks a choice in a cell of the mapping table as a user does: the cell made current, F2
    // opens its list, `key` moves in it (Home: first choice, End: last).
    static void PickInMapping(CImportItemsDialog& dialog, int row, int column, Qt::Key key)
    {
        QTableView* view = dialog.MappingView();
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row, column));
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
        ASSERT_NE(editor, nullptr) << "no list of choices opened";
        QTest::keyClick(editor, key);
        // The preview runs once the choice is taken and the editor closed.
        QCoreApplication::processEvents();
    }

    std::string dataset_;
    ScriptedMessages messages_;
    ScriptedFileDialogs files_;
};

TEST_F(ImportFromTheMenu, TheUserMapsTheColumnsSeesThePreviewAndFindsTheItemsOnTheItemsScreen)
{
    const std::string csv = folder_.Path("stock.csv");
    WriteText(csv, "Item,Colour,Price,Weight,Code,Comment\n"
                   "Pear,Green,2.5,120,7,ripe\n"
                   "Plum,Red,1.25,80,8,\"sour, small\"\n"
                   "Fig,Blue,x1,60,9,dry\n");
    ASSERT_TRUE(Frame().GoToScreen(ID_ITEMS));
    files_.Answer(csv);
    RunImportDialog([&](CImportItemsDialog& dialog) {
        dialog.show();
        QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
        ASSERT_EQ(files_.Requests().size(), 1u);
        EXPECT_EQ(dialog.DelimiterCombo()->currentText(), "Comma");
        EXPECT_EQ(dialog.IdentifierCombo()->currentText(), "Item");

        const ImportMappingModel& mapping = dialog.MappingModel();
        const int colour = RowOf(mapping, "Colour"), weight = RowOf(mapping, "Weight"),
                  code = RowOf(mapping, "Code"), comment = RowOf(mapping, "Comment");
        ASSERT_GE(colour, 0);
        EXPECT_EQ(mapping.index(colour, ImportMappingModel::kTarget).data(), "Existing parameter");
        EXPECT_EQ(mapping.index(weight, ImportMappingModel::kTarget).data(), "New parameter");
        EXPECT_EQ(mapping.index(code, ImportMappingModel::kType).data(),
                  "Numeric (0 decimals), inferred");
        // The identifier is chosen with the picker, not in the table.
        EXPECT_FALSE(mapping.flags(mapping.index(0, ImportMappingModel::kTarget)) &
                     Qt::ItemIsEditable);
        // An existing parameter keeps its type.
        EXPECT_FALSE(mapping.flags(mapping.index(colour, ImportMappingModel::kType)) &
                     Qt::ItemIsEditable);

        // The bad price makes the all-or-nothing import impossible until bad rows are skipped.
        EXPECT_FALSE(dialog.ImportButton()->isEnabled());
        EXPECT_TRUE(dialog.SummaryLabel()->text().contains("row 4, column Price: \"x1\" is not a "
                                                           "number"))
            << dialog.SummaryLabel()->text().toStdString();

        PickInMapping(dialog, comment, ImportMappingModel::kTarget, Qt::Key_End);  // Skip
        PickInMapping(dialog, code, ImportMappingModel::kType, Qt::Key_Home);      // Alphanumeric
        EXPECT_EQ(mapping.index(comment, ImportMappingModel::kTarget).data(), "Skip");
        EXPECT_EQ(mapping.index(code, ImportMappingModel::kType).data(), "Alphanumeric");
        QTest::mouseClick(dialog.SkipBadRowsCheck(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog.SkipBadRowsCheck()->isChecked());

        // The preview follows the mapping: no Comment column, the prices with two decimals, the
        // bad row marked with its reason.
        const ImportPreviewModel& preview = dialog.PreviewModel();
        ASSERT_EQ(preview.rowCount(), 3);
        EXPECT_EQ(HeaderOf(preview, "Comment"), -1);
        const int price = HeaderOf(preview, "Price");
        ASSERT_GT(price, 0);
        EXPECT_EQ(preview.index(0, price).data(), "2.50");
        EXPECT_EQ(preview.index(1, price).data(), "1.25");
        EXPECT_EQ(preview.index(2, 0).data(), "4 (bad)");
        EXPECT_EQ(preview.index(2, price).data(Qt::ToolTipRole), "\"x1\" is not a number");
        EXPECT_TRUE(preview.index(2, price).data(Qt::BackgroundRole).isValid());
        EXPECT_FALSE(preview.index(0, price).data(Qt::BackgroundRole).isValid());
        EXPECT_EQ(dialog.SummaryLabel()->text().section(" The first", 0, 0),
                  "Would import 2 items, 2 new parameters, 3 new values; would skip 1 row.");
        EXPECT_TRUE(dialog.grab().save(ScreenshotFolder() + "import-items.png"));

        ASSERT_TRUE(dialog.ImportButton()->isEnabled());
        QTest::mouseClick(dialog.ImportButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(
        messages_.WasShown("Imported 2 items, 2 new parameters, 3 new values; skipped 1 row.\n\n"
                           "row 4, column Price: \"x1\" is not a number"))
        << ::testing::PrintToString(messages_.Texts());

    // The Items screen, shown during the import, reloaded: the old item and the two new ones.
    CDovaneItemEdit& items = *Frame().ItemEdit();
    ASSERT_EQ(Frame().ActiveView(), &items);
    std::vector<std::string> shown;
    std::map<std::string, std::map<QString, QString>> values;
    for (int step = 0; step < 4; ++step) {
        const std::string identifier = items.IdentifierBox()->text().toStdString();
        if (!shown.empty() && identifier == shown.back())
            break;
        shown.push_back(identifier);
        QAbstractItemModel* grid = items.ValueGrid()->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            values[identifier][grid->index(row, 0).data().toString()] =
                grid->index(row, 1).data().toString();
        QTest::mouseClick(items.NextItemButton(), Qt::LeftButton);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Old", "Pear", "Plum"}));
    EXPECT_EQ(values["Pear"]["Colour"], "Green");
    EXPECT_EQ(values["Pear"]["Code"], "7");
    EXPECT_EQ(values["Plum"]["Weight"], "80");
    EXPECT_EQ(values["Plum"].count("Comment"), 0u);
}

TEST_F(ImportFromTheMenu, TheDelimiterFoundCanBeChangedAndAFileNotInUtf8IsReadAfterAsking)
{
    const std::string semicolons = folder_.Path("semicolons.csv");
    WriteText(semicolons, "Item;Colour\nCaf\xE9;Red\n");  // "Café" in Windows-1252
    RunImportDialog([&](CImportItemsDialog& dialog) {
        messages_.Answer(IDYES);
        ASSERT_TRUE(dialog.OpenFile(QString::fromStdString(semicolons)));
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_NE(messages_.Texts()[0].find("Read it as Windows-1252?"), std::string::npos)
            << messages_.Texts()[0];
        EXPECT_EQ(dialog.DelimiterCombo()->currentText(), "Semicolon");
        EXPECT_EQ(dialog.MappingModel().rowCount(), 2);
        EXPECT_EQ(dialog.PreviewModel().index(0, 1).data(), QString::fromUtf8("Caf\u00E9"));

        // Comma chosen with the keyboard: the file is read again, as one column now, and still
        // as Windows-1252.
        dialog.DelimiterCombo()->setFocus();
        QTest::keyClick(dialog.DelimiterCombo(), Qt::Key_Home);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.DelimiterCombo()->currentText(), "Comma");
        ASSERT_EQ(dialog.MappingModel().rowCount(), 1);
        EXPECT_EQ(dialog.MappingModel().index(0, 0).data(), "Item;Colour");
        EXPECT_EQ(dialog.PreviewModel().index(0, 1).data(), QString::fromUtf8("Caf\u00E9;Red"));
        EXPECT_EQ(messages_.Shown().size(), 1u) << "asked once";
    });
}

TEST_F(ImportFromTheMenu, CancelInTheMiddleOfALongImportLeavesTheDatasetByteIdentical)
{
    const std::string csv = folder_.Path("long.csv");
    {
        std::ofstream out(csv, std::ios::binary);
        out << "Item,Colour,Price,Size\n";
        for (int row = 0; row < 20000; ++row)
            out << "Thing " << row << ",Shade " << row % 37 << "," << row % 1000 << ".25,"
                << row * 3 << "\n";
    }
    const QByteArray before = FileBytes(dataset_);
    ASSERT_FALSE(before.isEmpty());
    qint64 readWhenCancelled = -1, total = -1;
    RunImportDialog([&](CImportItemsDialog& dialog) {
        ASSERT_TRUE(dialog.OpenFile(QString::fromStdString(csv)));
        ASSERT_TRUE(dialog.ImportButton()->isEnabled());
        // At the import's first report of progress the user presses Cancel.
        QObject::connect(&dialog, &CImportItemsDialog::progressShown, &dialog,
                         [&](QProgressDialog* progress, qint64 rows, qint64 totalRows) {
                             if (readWhenCancelled >= 0)
                                 return;
                             readWhenCancelled = rows;
                             total = totalRows;
                             progress->show();
                             auto* cancel = progress->findChild<QPushButton*>();
                             ASSERT_NE(cancel, nullptr);
                             QTest::mouseClick(cancel, Qt::LeftButton);
                         });
        QTest::mouseClick(dialog.ImportButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.SummaryLabel()->text(), "Import cancelled: nothing imported.");
    });
    EXPECT_GT(readWhenCancelled, 0);
    EXPECT_LT(readWhenCancelled, total);
    EXPECT_EQ(FileBytes(dataset_), before);
    // The dataset is still usable: no transaction was left open.
    EXPECT_EQ(TheDatabase().Params().Params().size(), 2u);
}

TEST_F(ImportFromTheMenu, ImportIsRefusedOnAReadOnlyDatasetAndOnTheDatasetItself)
{
    // The dataset itself chosen as the CSV file.
    RunImportDialog([&](CImportItemsDialog& dialog) {
        EXPECT_FALSE(dialog.OpenFile(QString::fromStdString(dataset_)));
        EXPECT_FALSE(dialog.ImportButton()->isEnabled());
    });
    EXPECT_TRUE(
        messages_.WasShown("Cannot import " + dataset_ + ": it is the dataset being written."));

    // A damaged dataset opens read-only: refused before any dialog.
    TheDatabase().CloseDataset();
    AddDamagedTable(dataset_);
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_)));
    ASSERT_TRUE(TheDatabase().Connection().IsDamaged());
    messages_.Clear();
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CImportItemsDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->reject();
        }
    });
    Frame().OnCommand(ID_IMPORT_ITEMS);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(messages_.WasShown(kUpdateNotSupportedText))
        << ::testing::PrintToString(messages_.Texts());
}

TEST_F(ImportFromTheMenu, ExportWritesTheBytesOfTheHeadlessExportAndNeverTheDataset)
{
    const std::string fromMenu = folder_.Path("menu.csv");
    const std::string headless = folder_.Path("headless.csv");
    files_.Answer(fromMenu);
    Frame().OnCommand(ID_EXPORT_ITEMS);
    ASSERT_EQ(files_.Requests().size(), 1u);
    EXPECT_EQ(files_.Requests()[0].kind, FileDialogRequest::Kind::Save);
    const RunResult run = RunTavrin(
        {"--export-items", QString::fromStdString(headless), QString::fromStdString(dataset_)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QByteArray bytes = FileBytes(fromMenu);
    EXPECT_TRUE(bytes.startsWith("Item,Colour,Price,Note\nOld,Red,3.00,\n")) << bytes.toStdString();
    EXPECT_EQ(bytes, FileBytes(headless));

    const QByteArray dataset = FileBytes(dataset_);
    files_.Answer(dataset_);
    Frame().OnCommand(ID_EXPORT_ITEMS);
    ASSERT_FALSE(messages_.Texts().empty());
    EXPECT_EQ(messages_.Texts().back().rfind("The items were not exported: ", 0), 0u)
        << messages_.Texts().back();
    EXPECT_EQ(FileBytes(dataset_), dataset);
}

// The result screen shown when the import starts runs its query again afterwards: the new item is
// in its list.
TEST_F(StartedApp, TheResultScreenShowsTheImportedItemsAfterTheImport)
{
    const std::string dataset = CopySampleDataset(folder_);
    ASSERT_FALSE(dataset.empty());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset)));
    CDovaneQuery& queries = Queries();
    ASSERT_TRUE(queries.LoadQueries());
    queries.SetCurrentIndex(queries.IndexOfQuery(1));  // "Whole collection"
    Frame().OnCommand(ID_VIEW_QUERY);
    ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
    CDovaneView& result = Frame().QueryView()->Engine();
    const int rowsBefore = result.RowCount();
    const auto listed = [&](const std::string& item) {
        for (int row = 0; row < result.RowCount(); ++row)
            if (result.CellText(row, result.ColumnCount() - 1) == item)
                return true;
        return false;
    };
    ASSERT_FALSE(listed("Quartz, Imported"));

    const std::string csv = folder_.Path("more.csv");
    WriteText(csv, "Item,Class,Colour,Price\n\"Quartz, Imported\",Silicates,White,12.50\n");
    ScriptedMessages messages;
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CImportItemsDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        driven =
            dialog->OpenFile(QString::fromStdString(csv)) && dialog->ImportButton()->isEnabled();
        if (driven)
            QTest::mouseClick(dialog->ImportButton(), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    Frame().OnCommand(ID_IMPORT_ITEMS);
    ASSERT_TRUE(driven) << ::testing::PrintToString(messages.Texts());
    EXPECT_EQ(Frame().ActiveView(), Frame().QueryView());
    EXPECT_EQ(result.RowCount(), rowsBefore + 1);
    EXPECT_TRUE(listed("Quartz, Imported"));
}

TEST_F(StartedApp, ImportAndExportNeedAnOpenDataset)
{
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().CommandState(ID_IMPORT_ITEMS).enabled);
    EXPECT_FALSE(Frame().CommandState(ID_EXPORT_ITEMS).enabled);
    ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(MakeDataset(folder_, "a.tvd"))));
    EXPECT_TRUE(Frame().CommandState(ID_IMPORT_ITEMS).enabled);
    EXPECT_TRUE(Frame().CommandState(ID_EXPORT_ITEMS).enabled);
}

}  // namespace
