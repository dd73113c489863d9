// The print engine's copy of the file replacement, held to the same promises as the program's.
#include "moxprint/core/MoxReplaceFile.h"
#include "tests/support/ReplaceFileContract.h"

namespace {

struct EngineCopy {
    static constexpr auto Replace = &MoxFiles::ReplaceFile;
    static constexpr auto ReplaceByName = &MoxFiles::ReplaceFileByName;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Engine, ReplaceFileContract, EngineCopy);
