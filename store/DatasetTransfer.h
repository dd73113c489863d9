// Copying a whole dataset between the two engines: a file to a server, a server to a file, or
// between two files or two servers. Every table of the dataset is copied row by row with its
// keys, so links, colours and stored queries stay right, into a destination made from the
// template in one transaction; identity sequences on a server move past the copied keys.
//
// The destination must be new: a file that does not exist yet, or a server database that holds
// no table. A failure or a cancel leaves it as it was: a file is built under a temporary name and
// appears only when whole; a server's transaction is rolled back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TransferProgress {
    std::string table;  // the table being copied
    int tableNumber;    // from 1
    int tableCount;
    int64_t tableRows;  // rows of `table` copied so far
    int64_t totalRows;  // rows of every table copied so far
};

// Called after each batch of rows; answering false cancels the copy.
using TransferProgressCallback = std::function<bool(const TransferProgress&)>;

// Copies the dataset `source` (a file's path or a server's connection text) to `destination`.
// False with a message in `error` when the destination exists or is not empty, the source cannot
// be read, a row cannot be written, or `progress` cancelled; the destination is then untouched.
bool TransferDataset(const std::string& source, const std::string& destination,
                     const TransferProgressCallback& progress, std::string& error);

// Whether `dataset` names a database on a server (a postgresql:// URI or a connection text)
// rather than a file.
bool IsServerDataset(const std::string& dataset);
