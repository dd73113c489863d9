// The program's way of replacing a file, held to the promises every copy of it keeps.
#include "platform/ReplaceFile.h"
#include "tests/support/ReplaceFileContract.h"

namespace {

struct ProgramCopy {
    static constexpr auto Replace = &ReplaceFile;
    static constexpr auto ReplaceByName = &ReplaceFileByName;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Program, ReplaceFileContract, ProgramCopy);
