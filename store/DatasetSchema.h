// What a dataset must hold before the program reads it, checked at every open before anything is
// written: its storage must be sound (the engine's integrity check, DbEngine::CheckStorage), and
// it must have every table and column the program reads. A missing table or a renamed column would not make a
// statement fail everywhere: a condition, sort key or footer read from a table that is not there
// is simply not found, and the query answers with the wrong rows. So the file is refused instead,
// with the missing parts named.
//
// The parts that the upgrades add are not required: the Colors table (made at open), the
// Deleted_Items table (made before the first query run), and USER_ORDER of a Queries table that
// has the three columns of the datasets made before the query list had an order. The working
// tables of a query run live in the connection's temporary schema and are not required either.
#pragma once

#include <string>
#include <vector>

class DbEngine;

// The tables and columns the dataset lacks, each named as "table Conditions" or
// "column Property.SORT_ORDER", in the order of the dataset format; empty when nothing is missing.
// False with the engine's error in `error` when the schema cannot be read.
bool FindMissingDatasetParts(DbEngine& engine, std::vector<std::string>& missing,
                             std::string& error);

// "the table Conditions and the column Property.SORT_ORDER": the parts listed for a message.
std::string ListOfParts(const std::vector<std::string>& parts);
