// The fixture of every test that works on an open dataset: a dataset made from the template
// (DatasetFixture.h), opened in the process's dataset store as the program opens it (the first
// loads included), with scripted message boxes, and closed when the test ends. A fixture that
// needs more on the open dataset (a result model) makes it in OnOpened and drops it in OnClosing.
#pragma once

#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DatasetStoreTest : public ::testing::Test {
protected:
    // Builds the dataset and opens it.
    void Open(const DatasetDescription& description = {})
    {
        dataset_ = std::make_unique<TestDataset>(description);
        Reopen();
    }
    // Closes the dataset and opens it again, as the program opens a dataset.
    void Reopen()
    {
        OnClosing();
        Database().CloseDataset();
        Database().SetCurrentDatasetPath(dataset_->Path());
        ASSERT_TRUE(Database().OpenDataset(dataset_->Path()));
        ASSERT_TRUE(Database().IsOpen());
        Database().RunFirstLoads();
        OnOpened();
    }
    void TearDown() override
    {
        OnClosing();
        Database().CloseDataset();
    }
    virtual void OnOpened() {}
    virtual void OnClosing() {}

    CDovaneDatabase& Database() { return TheDatabase(); }
    CParamStore& Params() { return Database().Params(); }
    CItemStore& Items() { return Database().Items(); }
    const TestDataset& Dataset() const { return *dataset_; }
    ScriptedMessages& Messages() { return messages_; }

    // A single-value query on the dataset file, as text ("NULL" for NULL, "" for no row).
    std::string Text(const std::string& sql) const
    {
        const auto rows = dataset_->Rows(sql);
        return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    }

private:
    ScriptedMessages messages_;
    std::unique_ptr<TestDataset> dataset_;
};
