// The check every headless export makes before it runs a query: can its output file be written?
#pragma once

#include <string>

// Why an output cannot go to `path`, or empty when it can: the folder must exist and be
// writable, an existing file must be writable (a read-only one is not made writable without a
// user to ask).
std::string OutputTargetProblem(const std::string& path);
