// Picture type detection, decoding, natural size, fitting and the picture cache.
#include "moxprint/core/PictureData.h"

#include "moxprint/core/Dib.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace {

// 256 << 20 = 268435456 bytes. A larger file is refused, not cut.
constexpr uintmax_t kMaxPictureFileBytes = uintmax_t(256) << 20;

// The size comes from the filesystem first, so an error or an oversized file fails before any
// read. A short read, as from a file that shrank meanwhile, also yields nothing.
std::optional<std::string> ReadFile(const std::string& path, uintmax_t limit)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > limit)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<uintmax_t>(in.gcount()) != size)
        return std::nullopt;
    return bytes;
}

// For example, "pic.bmp" gives ".BMP", and a path without extension gives an empty string.
std::string UpperExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// Reads the first four bytes as a little-endian word. For example, bytes 01 00 00 00 give 1. The
// caller must supply at least four bytes.
uint32_t FirstWord(const std::string& bytes)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    return value;
}

// The image and its stored bytes move into a new shared picture. The bitmap's own dpi is kept, and
// 0 means none.
std::shared_ptr<const MoxPictureData> FromBitmap(DecodedBitmap bitmap, std::string stored,
                                                 uint8_t type)
{
    auto picture = std::make_shared<MoxPictureData>();
    picture->type = type;
    picture->image = std::move(bitmap.image);
    picture->dpiX = bitmap.dpiX;
    picture->dpiY = bitmap.dpiY;
    picture->stored = std::move(stored);
    return picture;
}

// Null when the bytes don't parse. On success, the stored bytes are taken from the parsed
// metafile.
std::shared_ptr<const MoxPictureData> FromMetafile(Metafile::Kind kind, std::string bytes,
                                                   uint8_t type)
{
    auto metafile = Metafile::Parse(kind, std::move(bytes));
    if (!metafile)
        return nullptr;
    auto picture = std::make_shared<MoxPictureData>();
    picture->type = type;
    picture->stored = metafile->Bytes();
    picture->metafile = std::move(metafile);
    return picture;
}

// Normalized so that, for example, "a/../b.bmp" and "b.bmp" in the same directory share one cache
// key. On error the path is returned unchanged.
std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

size_t MoxPictureData::MemoryBytes() const
{
    // Counts the decoded image plus the stored bytes. The metafile object itself adds nothing
    // beyond its stored bytes.
    return static_cast<size_t>(image.sizeInBytes()) + stored.size();
}

int MoxPictureData::NaturalWidth(int defaultDpiX) const
{
    if (metafile)
        return metafile->FrameWidth();
    const int dpi = dpiX > 0 ? dpiX : defaultDpiX;
    // Result in 0.1 mm, so 300 pixels at 300 dpi give 300 × 254 / 300 = 254. The 64-bit product
    // avoids overflow. A resolution of 0 on both sides gives 0.
    return dpi > 0 ? static_cast<int>(int64_t(image.width()) * 254 / dpi) : 0;
}

int MoxPictureData::NaturalHeight(int defaultDpiX, int defaultDpiY, bool oneResolution) const
{
    if (metafile)
        return metafile->FrameHeight();
    // With oneResolution the horizontal dpi sizes the height too. For example, dpiX 200 and dpiY
    // 100 then treat both directions as 200.
    int dpi = oneResolution ? (dpiX > 0 ? dpiX : defaultDpiX) : (dpiY > 0 ? dpiY : defaultDpiY);
    return dpi > 0 ? static_cast<int>(int64_t(image.height()) * 254 / dpi) : 0;
}

void MoxPictureData::Draw(QPainter& painter, const QRectF& target) const
{
    if (metafile) {
        metafile->Play(painter, target);
        return;
    }
    // A failed or empty decode draws nothing rather than failing.
    if (image.isNull())
        return;
    // The smoothing hint is set inside save/restore so it does not stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image);
    painter.restore();
}

std::optional<uint8_t> PictureTypeOfFile(const std::string& path, uint8_t chosen)
{
    // An explicit type is returned without checking the file.
    if (chosen != PictureFromFile)
        return chosen;
    const std::string extension = UpperExtension(path);
    if (extension == ".BMP")
        return PictureBitmapFile;
    if (extension == ".WMF")
        return PictureWindowsMetafile;
    if (extension == ".EMF")
        return PictureEnhancedMetafile;
    // With no known extension, the file's first four bytes decide. A file shorter than four bytes
    // or one that can't be opened gives nothing.
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    if (!in.read(head.data(), 4))
        return std::nullopt;
    if (head[0] == 'B' && head[1] == 'M')
        return PictureBitmapFile;
    // Per the header, this is the placeable metafile key, read little-endian.
    if (FirstWord(head) == 0x9AC6CDD7u)
        return PictureWindowsMetafile;
    if (FirstWord(head) == 1)
        return PictureEnhancedMetafile;
    return std::nullopt;
}

std::shared_ptr<const MoxPictureData> LoadPictureFile(const std::string& path, uint8_t type)
{
    auto bytes = ReadFile(path, kMaxPictureFileBytes);
    if (!bytes)
        return nullptr;
    switch (type) {
    case PictureBitmapFile: {
        // A bitmap file becomes a packed DIB first. That packed form is both what gets decoded and
        // what a report file stores.
        std::string packed = PackedDibOfBmpFile(*bytes);
        if (packed.empty())
            return nullptr;
        auto bitmap = DecodePackedDib(packed);
        return bitmap ? FromBitmap(std::move(*bitmap), std::move(packed), PictureBitmapFile)
                      : nullptr;
    }
    case PictureWindowsMetafile:
        return FromMetafile(Metafile::Kind::Windows, std::move(*bytes), PictureWindowsMetafile);
    case PictureEnhancedMetafile:
        return FromMetafile(Metafile::Kind::Enhanced, std::move(*bytes), PictureEnhancedMetafile);
    // Types other than 0, 5 and 6, including resource bitmaps, are not loaded from files.
    default: return nullptr;
    }
}

std::shared_ptr<const MoxPictureData> PictureFromPackedDib(std::string bytes)
{
    auto bitmap = DecodePackedDib(bytes);
    if (!bitmap)
        return nullptr;
    return FromBitmap(std::move(*bitmap), std::move(bytes), PictureBitmapMemory);
}

std::shared_ptr<const MoxPictureData> PictureFromStoredData(uint8_t type, std::string bytes)
{
    switch (type) {
    case PictureWindowsMetafile:
    case PictureWindowsMetafileMemory:
        return FromMetafile(Metafile::Kind::Windows, std::move(bytes), type);
    case PictureEnhancedMetafile:
    case PictureEnhancedMetafileMemory:
        return FromMetafile(Metafile::Kind::Enhanced, std::move(bytes), type);
    // Every unlisted type, such as 3, is tried as a packed DIB.
    default: return PictureFromPackedDib(std::move(bytes));
    }
}

std::shared_ptr<const MoxPictureData> PictureOfObject(const MoxPictureObject& object)
{
    // The order is the picture decoded when the object was made, then stored bytes (decoded on
    // each call, not cached), then the file through the cache.
    if (object.decoded)
        return object.decoded;
    if (!object.data.empty())
        return PictureFromStoredData(object.pictureType,
                                     std::string(object.data.begin(), object.data.end()));
    if (object.fileName.empty())
        return nullptr;
    const std::string key = AbsolutePath(object.fileName);
    if (auto cached = PictureCache::Instance().Find(key))
        return cached;
    const auto type = PictureTypeOfFile(object.fileName, object.pictureType);
    if (!type)
        return nullptr;
    auto picture = LoadPictureFile(object.fileName, *type);
    // Only successful loads are cached, so a file that fails is tried again on every call.
    if (picture)
        PictureCache::Instance().Insert(key, picture);
    return picture;
}

// --- cache ------------------------------------------------------------------------------

struct PictureCache::Impl {
    struct Entry {
        // The path is kept in the entry so Shrink can remove the map key when it drops the list
        // tail.
        std::string path;
        std::shared_ptr<const MoxPictureData> picture;
    };
    mutable std::mutex mutex;
    std::list<Entry> entries;  // most recently used first
    // List iterators stay valid across splice and other erasures, so the map can point straight
    // into the list.
    std::unordered_map<std::string, std::list<Entry>::iterator> byPath;
    // The default limit is 4096 KB, which is 4 MiB.
    size_t limitBytes = size_t(4096) * 1024;
    size_t usedBytes = 0;

    void Shrink()
    {
        // Evicts from the tail, the least recently used, until the total fits or the list is
        // empty.
        while (usedBytes > limitBytes && !entries.empty()) {
            usedBytes -= entries.back().picture->MemoryBytes();
            byPath.erase(entries.back().path);
            entries.pop_back();
        }
    }
};

PictureCache& PictureCache::Instance()
{
    static PictureCache cache;
    return cache;
}

PictureCache::Impl& PictureCache::State() const
{
    // One static state serves every call. It is separate from the instance, so all const and
    // non-const members share it under its mutex.
    static Impl state;
    return state;
}

std::shared_ptr<const MoxPictureData> PictureCache::Find(const std::string& path)
{
    Impl& s = State();
    std::lock_guard lock(s.mutex);
    auto found = s.byPath.find(AbsolutePath(path));
    if (found == s.byPath.end())
        return nullptr;
    // Moves the hit to the front without invalidating the map's iterator.
    s.entries.splice(s.entries.begin(), s.entries, found->second);
    return found->second->picture;
}

void PictureCache::Insert(const std::string& path, std::shared_ptr<const MoxPictureData> picture)
{
    if (!picture)
        return;
    Impl& s = State();
    std::lock_guard lock(s.mutex);
    const std::string key = AbsolutePath(path);
    // An existing entry for the key is removed first, so usedBytes stays the sum of the kept
    // pictures.
    if (auto found = s.byPath.find(key); found != s.byPath.end()) {
        s.usedBytes -= found->second->picture->MemoryBytes();
        s.entries.erase(found->second);
        s.byPath.erase(found);
    }
    // A picture larger than the whole limit is not kept. Any older entry for the same path is
    // already gone by then.
    if (picture->MemoryBytes() > s.limitBytes)
        return;
    s.usedBytes += picture->MemoryBytes();
    s.entries.push_front({key, std::move(picture)});
    s.byPath[key] = s.entries.begin();
    s.Shrink();
}

void PictureCache::SetLimitKb(int kilobytes)
{
    Impl& s = State();
    std::lock_guard lock(s.mutex);
    // A negative limit becomes 0, which drops every picture.
    s.limitBytes = size_t(std::max(0, kilobytes)) * 1024;
    s.Shrink();
}

int PictureCache::LimitKb() const
{
    Impl& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.limitBytes / 1024);
}

int PictureCache::UsedKb() const
{
    Impl& s = State();
    std::lock_guard lock(s.mutex);
    // Rounded up, so 1 byte used reports 1 KB.
    return static_cast<int>((s.usedBytes + 1023) / 1024);
}

void PictureCache::Clear()
{
    Impl& s = State();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    s.byPath.clear();
    s.usedBytes = 0;
}

// --- fitting ----------------------------------------------------------------------------

MoxRect FitPicture(MoxRect rect, int naturalWidth, int naturalHeight, bool fit, bool keepAspect)
{
    const bool rightFree = rect.right == MOX_FREE;
    const bool bottomFree = rect.bottom == MOX_FREE;
    const int64_t a = naturalWidth, b = naturalHeight;
    // With no usable natural size, free edges collapse onto left or top. Fixed edges stay.
    if (a <= 0 || b <= 0) {
        if (rightFree)
            rect.right = rect.left + std::max<int64_t>(a, 0);
        if (bottomFree)
            rect.bottom = rect.top + std::max<int64_t>(b, 0);
        return rect;
    }
    bool freeRight = rightFree, freeBottom = bottomFree;
    // Fit with both edges fixed frees the direction with the larger scale and forces aspect
    // keeping. For example, a rect of 1000×500 and a natural size of 200×200 give 1000·200 >
    // 500·200, so right is freed and the width becomes 200·500/200 = 500.
    if (fit && !rightFree && !bottomFree) {
        // Compare (r - l) / a with (bt - t) / b without dividing.
        const int64_t width = int64_t(rect.right) - rect.left;
        const int64_t height = int64_t(rect.bottom) - rect.top;
        if (width * b > height * a)
            freeRight = true;
        else
            freeBottom = true;
        keepAspect = true;
    }
    // Measured after the choice. A MOX_FREE edge makes its own measure meaningless, but only the
    // other direction's measure is used.
    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    if (freeRight && freeBottom) {
        rect.right = static_cast<int32_t>(rect.left + a);
        rect.bottom = static_cast<int32_t>(rect.top + b);
    } else if (freeRight) {
        // Multiplied in 64 bits before dividing and narrowing back to int32.
        rect.right = static_cast<int32_t>(rect.left + (keepAspect ? a * height / b : a));
    } else if (freeBottom) {
        rect.bottom = static_cast<int32_t>(rect.top + (keepAspect ? b * width / a : b));
    }
    return rect;
}
