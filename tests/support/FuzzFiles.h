// Files of the fuzz targets: scratch files (one per process and name in TMPDIR, so that fuzzing
// jobs running side by side never share one) and the seed files a target writes into the folder
// named by TAVRIN_FUZZ_SEEDS when asked to make its starting corpus.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

inline std::string FuzzScratchPath(const std::string& name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/tavrin-fuzz-" +
           std::to_string(::getpid()) + "-" + name;
}

inline void WriteFuzzFile(const std::string& path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string_view FuzzBytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The folder a target writes its seeds into, or empty when it is not asked to.
inline std::string FuzzSeedFolder()
{
    const char* folder = std::getenv("TAVRIN_FUZZ_SEEDS");
    return folder && *folder ? folder : "";
}
