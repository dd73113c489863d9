// The result screen over a dataset built in the test, placed in a frame that only records what
// the screen asks of it (the commands it runs, the item sets it hands to the Items screen), with
// the screen's list driven by clicks and keys.
#pragma once

#include "query/QueryStore.h"
#include "query/ui/DovaneQueryView.h"
#include "query/ui/QueryContent.h"
#include "query/ui/QueryIndex.h"
#include "screens/CommandIds.h"
#include "screens/DovaneItemEdit.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/ScreenCommands.h"
#include "tests/support/TestQuerySession.h"
#include "tests/support/WidgetTesting.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The frame as the screen sees it: records the commands it is asked to run.
class RecordingHost : public IScreenHost {
public:
    bool GoToScreen(int screen) override
    {
        commands.push_back(screen);
        return true;
    }
    CDovaneScreenView* SwitchScreen(CDovaneScreenView*) override { return nullptr; }
    void BackToStartScreen() override { commands.push_back(-1); }
    bool ExamineItems(const ExamineSets& sets) override
    {
        examined = sets;
        return true;
    }
    void OpenQueryEditor() override { ++editorOpenings; }
    void RunCommand(int command) override
    {
        commands.push_back(command);
        if (screen)
            RunScreenCommand(*screen, command);
    }
    void LoadScreenMenu(int) override {}
    void SetScreenTitle(const QString& suffix) override { title = suffix; }
    void ArrangeToolBars(ScreenToolBar, int) override {}
    int ColourTarget() const override { return 0; }
    CColourPopup* ColourPopup() const override { return nullptr; }
    void ShowHelpTopic(const std::string& topic) override { helpTopics.push_back(topic); }
    int PromptOnSave() const override { return 1; }
    void ShowBusy(const QString& text) override
    {
        busy.push_back(text);
        if (onBusy)
            onBusy(text);
    }

    CDovaneScreenView* screen = nullptr;  // runs the commands it is asked for, as the frame does
    std::vector<int> commands;
    std::vector<std::string> helpTopics;
    std::optional<ExamineSets> examined;
    int editorOpenings = 0;  // the screen went on to the Query editor
    QString title;
    std::vector<QString> busy;                   // the indicator's texts ("" hides it)
    std::function<void(const QString&)> onBusy;  // called as the indicator changes
};

class ResultScreenFixture : public ResultTest {
protected:
    void TearDown() override
    {
        screen_.reset();
        ResultTest::TearDown();
    }
    // A saved query (or a temporary one) of the columns, at `userOrder` in the index.
    int AddOrderedQuery(const std::string& name, const std::vector<std::string>& columns,
                        int userOrder, bool temporary = false,
                        const std::vector<std::pair<std::string, int>>& footers = {})
    {
        const int id = AddQuery(name, columns, footers);
        Dataset().Exec("UPDATE Queries SET USER_ORDER = " + std::to_string(userOrder) +
                       ", IS_TEMPORARY = " + std::to_string(temporary ? 1 : 0) +
                       " WHERE QUERY_ID = " + std::to_string(id));
        return id;
    }
    // The screen shown with `queryId` current, as the query editor's run leaves it.
    void ShowScreen(int queryId)
    {
        Reopen();
        EXPECT_TRUE(TestQuerySession().Queries().LoadQueries());
        TestQuerySession().Queries().SetCurrentIndex(
            TestQuerySession().Queries().IndexOfQuery(queryId));
        screen_ = std::make_unique<CDovaneQueryView>(TestQuerySession());
        host_.screen = hostRunsCommands_ ? screen_.get() : nullptr;
        screen_->SetHost(&host_);
        screen_->resize(900, 400);
        screen_->show();
        screen_->OnActivateView(true);
        QCoreApplication::processEvents();
    }
    CDovaneQueryView& Screen() { return *screen_; }
    CQueryContent& List() { return *screen_->Content(); }
    CDovaneView& Engine() { return screen_->Engine(); }
    RecordingHost& Host() { return host_; }
    // Whether the host runs the commands the screen asks it for (as the frame does) or only
    // records them; from the next ShowScreen on.
    void HostRunsCommands(bool runs) { hostRunsCommands_ = runs; }

    // The list row of an item, by its identifier.
    int RowOf(const std::string& item) { return Engine().FindRowOfItem(Dataset().ItemId(item)); }
    // The list column of a parameter, by its title.
    int ColumnOf(const std::string& title)
    {
        for (int c = 0; c < Engine().ColumnCount(); ++c) {
            if (Engine().Column(c).title == title)
                return c;
        }
        return -1;
    }
    std::vector<std::string> ItemColumn()
    {
        std::vector<std::string> items;
        for (int row = 0; row < Engine().RowCount(); ++row) {
            if (!Engine().IsFooterRow(row))
                items.push_back(Engine().CellText(row, Engine().ColumnCount() - 1));
        }
        return items;
    }
    // Makes the cell current and double-clicks it, as the user does.
    void DoubleClick(int row, int column)
    {
        const QModelIndex cell = List().model()->index(row, column);
        List().setFocus();
        List().setCurrentIndex(cell);
        const QPoint at = List().visualRect(cell).center();
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    // Makes the cell current and presses `key` on the list.
    void Press(int row, int column, int key)
    {
        List().setFocus();
        List().setCurrentIndex(List().model()->index(row, column));
        QTest::keyClick(&List(), Qt::Key(key));
        QCoreApplication::processEvents();
    }
    // Checks the rows of the items, by identifier.
    void Check(const std::vector<std::string>& items)
    {
        for (const std::string& item : items)
            Engine().SetChecked(RowOf(item), true);
    }
    void ChooseQueryAtRow(int indexRow)
    {
        Screen().Index()->setCurrentItem(Screen().Index()->topLevelItem(indexRow));
        QCoreApplication::processEvents();
    }

private:
    RecordingHost host_;
    bool hostRunsCommands_ = true;
    std::unique_ptr<CDovaneQueryView> screen_;
};
