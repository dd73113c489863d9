// The one way of replacing a file, which the program and the print engine share, held to its
// promises.
#include "platform/ReplaceFile.h"
#include "tests/support/ReplaceFileContract.h"

namespace {

struct ProgramCopy {
    static constexpr auto Replace = &ReplaceFile;
    static constexpr auto ReplaceByName = &ReplaceFileByName;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Program, ReplaceFileContract, ProgramCopy);
