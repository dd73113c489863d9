// The fixture of the result engine tests: an open dataset (DatasetStoreFixture.h) and a result
// model on it. Queries are written straight into the file, so a test says exactly which
// definition it runs.
#pragma once

#include "query/DovaneView.h"
#include "query/QueryRun.h"
#include "tests/support/DatasetStoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Three fruits with a colour, a weight and a price: the dataset of the result screen's tests.
inline const DatasetDescription kFruitWithPrices{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Green"}},
                   {"Weight", TYPE_NUMERIC, 1},
                   {"Price", TYPE_NUMERIC, 2}},
    .items = {{.identifier = "Apple",
               .values = {{"Colour", "Red"}, {"Weight", "1.5"}, {"Price", "3"}}},
              {.identifier = "Plum",
               .values = {{"Colour", "Blue"}, {"Weight", "2.3"}, {"Price", "1"}}},
              {.identifier = "Pear",
               .values = {{"Colour", "Green"}, {"Weight", "0.5"}, {"Price", "2"}}}},
};

class ResultTest : public DatasetStoreTest {
protected:
    void OnOpened() override { view_ = std::make_unique<CDovaneView>(Database()); }
    void OnClosing() override { view_.reset(); }

    // A saved query showing `columns` (viewable and sorted in this order), with a footer of
    // formula `footers[name]` on the named numeric columns. Returns its QUERY_ID.
    int AddQuery(const std::string& name, const std::vector<std::string>& columns,
                 const std::vector<std::pair<std::string, int>>& footers = {})
    {
        Dataset().Exec("INSERT INTO Queries (QUERY_NAME, IS_TEMPORARY, USER_ORDER) VALUES ('" +
                       name + "', 0, 0)");
        const int id = int(Dataset().Number("SELECT MAX(QUERY_ID) FROM Queries"));
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::string property = std::to_string(Dataset().ParameterId(columns[i]));
            Dataset().Exec("INSERT INTO Viewable (QUERY_ID, PROPERTY_ID) VALUES (" +
                           std::to_string(id) + ", " + property + ")");
            Dataset().Exec("INSERT INTO SortOrder (QUERY_ID, PROPERTY_ID, SORT_ORDER) VALUES (" +
                           std::to_string(id) + ", " + property + ", " + std::to_string(i) + ")");
        }
        for (const auto& [column, formula] : footers) {
            Dataset().Exec("INSERT INTO Footer (QUERY_ID, PROPERTY_ID, FORMULA_ID) VALUES (" +
                           std::to_string(id) + ", " +
                           std::to_string(Dataset().ParameterId(column)) + ", " +
                           std::to_string(formula) + ")");
        }
        return id;
    }

    // Runs the query as the result screen does (with a measure: its list's font), the result
    // table built anew.
    void Run(int queryId, bool showLinks = true, const IColumnMeasure* measure = nullptr)
    {
        QueryRun run(queryId);
        run.showLinks = showLinks;
        run.measure = measure;
        const QueryRunResult result = RunQuery(View(), run);
        ASSERT_TRUE(result.outcome) << result.outcome.FirstText();
    }

    // Every text of one list row, columns 1 to the last.
    std::vector<std::string> RowTexts(int row)
    {
        std::vector<std::string> texts;
        for (int c = 1; c < View().ColumnCount(); ++c)
            texts.push_back(View().CellText(row, c));
        return texts;
    }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int c = 1; c < View().ColumnCount(); ++c)
            titles.push_back(View().Column(c).title);
        return titles;
    }

    CDovaneView& View() { return *view_; }

private:
    std::unique_ptr<CDovaneView> view_;
};
