// The exported picture functions: placing and measuring pictures, the picture attributes and
// the process-wide picture cache.
#include "moxprint.h"
#include "moxprint/core/ApiGuard.h"
#include "moxprint/core/PictureData.h"
#include "moxprint/core/PicturePlacer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

int32_t Place(HMOXDOC doc, MoxRect rect, const PictureSource& source, int32_t flags, bool place)
{
    // A failure in PlacePicture, or an unusable handle, returns 0. The `place` flag tells
    // PlacePicture whether the picture goes onto the page (the MoxPicture calls) or is only
    // measured (the MoxRenderPicture calls).
    return MoxFallibleCall(doc, int32_t(0), [&](MoxDocument& d) {
        return PlacePicture(d, rect, source, flags, place);
    });
}

// A file source carries the path and no memory.
PictureSource FromFile(const char* file) { return {PictureSource::Kind::File, file, nullptr}; }

// SIZE_MAX stands for a DIB whose length the caller did not give. The buffer variants pass their
// real length instead.
PictureSource FromDib(const void* dib, size_t length = SIZE_MAX)
{
    return {PictureSource::Kind::PackedDib, nullptr, dib, length};
}

const PictureSource kResource{PictureSource::Kind::Resource, nullptr, nullptr};

// The cache belongs to the process: these work with any handle, null included.
template <class Body>
auto CacheCall(Body&& body) noexcept -> decltype(body())
{
    using Result = decltype(body());
    // The cache calls are noexcept, so no exception crosses the C interface. On a throw, a
    // value-returning body gives a value-initialised result (0 for the size queries) and a void
    // body gives nothing.
    try {
        return body();
    } catch (...) {
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
}

}  // namespace

extern "C" {

MOXAPI int32_t MoxPicture(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          const char* file, int32_t flags)
{
    return Place(doc, {x1, y1, x2, y2}, FromFile(file), flags, true);
}

MOXAPI int32_t MoxPictureDIB(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             const void* packedDib, int32_t flags)
{
    // No length is passed, so FromDib's SIZE_MAX default applies and the DIB's size has to come
    // from its own header.
    return Place(doc, {x1, y1, x2, y2}, FromDib(packedDib), flags, true);
}

MOXAPI int32_t MoxPictureDIBBuffer(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   const void* packedDib, size_t length, int32_t flags)
{
    // The caller's length is passed along with the data, so the picture code can compare the DIB
    // against the buffer.
    return Place(doc, {x1, y1, x2, y2}, FromDib(packedDib, length), flags, true);
}

MOXAPI int32_t MoxPictureResID(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               void* module, int32_t number, int32_t flags)
{
    (void)module;
    (void)number;
    return Place(doc, {x1, y1, x2, y2}, kResource, flags, true);
}

MOXAPI int32_t MoxPictureResName(HMOXDOC doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 void* module, const char* name, int32_t flags)
{
    (void)module;
    (void)name;
    return Place(doc, {x1, y1, x2, y2}, kResource, flags, true);
}

MOXAPI int32_t MoxRenderPicture(HMOXDOC doc, int32_t width, int32_t height, const char* file,
                                int32_t flags)
{
    // Measuring starts from a rectangle at the origin, built from the requested width and height.
    return Place(doc, {0, 0, width, height}, FromFile(file), flags, false);
}

MOXAPI int32_t MoxRenderPictureDIB(HMOXDOC doc, int32_t width, int32_t height,
                                   const void* packedDib, int32_t flags)
{
    return Place(doc, {0, 0, width, height}, FromDib(packedDib), flags, false);
}

MOXAPI int32_t MoxRenderPictureDIBBuffer(HMOXDOC doc, int32_t width, int32_t height,
                                         const void* packedDib, size_t length, int32_t flags)
{
    return Place(doc, {0, 0, width, height}, FromDib(packedDib, length), flags, false);
}

MOXAPI int32_t MoxRenderPictureResID(HMOXDOC doc, int32_t width, int32_t height, void* module,
                                     int32_t number, int32_t flags)
{
    (void)module;
    (void)number;
    return Place(doc, {0, 0, width, height}, kResource, flags, false);
}

MOXAPI int32_t MoxRenderPictureResName(HMOXDOC doc, int32_t width, int32_t height, void* module,
                                       const char* name, int32_t flags)
{
    (void)module;
    (void)name;
    return Place(doc, {0, 0, width, height}, kResource, flags, false);
}

MOXAPI void MoxSetKeepPictureAspect(HMOXDOC doc, int on)
{
    // Any non-zero `on` is stored as 1.
    MoxCall(doc, [&](MoxDocument& d) { d.attributes.keepPictureAspect = on ? 1 : 0; });
}

// The same setting under a second exported name.
MOXAPI void MoxKeepBitmapAspect(HMOXDOC doc, int on) { MoxSetKeepPictureAspect(doc, on); }

MOXAPI void MoxSetDefaultPictureDPI(HMOXDOC doc, int dpiX, int dpiY)
{
    MoxCall(doc, [&](MoxDocument& d) {
        // A zero or negative value leaves that axis as it was. Larger values are capped to fit 16
        // bits, so 70000 is stored as 65535.
        if (dpiX > 0)
            d.attributes.pictureResolutionX = static_cast<uint16_t>(std::min(dpiX, 65535));
        if (dpiY > 0)
            d.attributes.pictureResolutionY = static_cast<uint16_t>(std::min(dpiY, 65535));
    });
}

MOXAPI void MoxDefaultBitmapDPI(HMOXDOC doc, int dpiX, int dpiY)
{
    MoxSetDefaultPictureDPI(doc, dpiX, dpiY);
}

MOXAPI int MoxGetPictureTypes(HMOXDOC doc, char* buffer, int size)
{
    (void)doc;
    static constexpr char kTypes[] = "*.BMP;*.WMF;*.EMF";
    // 17 characters, not counting the terminator.
    const int length = static_cast<int>(sizeof kTypes - 1);
    // With a null buffer or a size of 0 or less, nothing is written but the length is still
    // returned, so a caller can size a buffer of length+1 and call again.
    if (buffer && size > 0) {
        // Truncates to fit. Example: size 5 copies "*.BM" plus the terminator and still returns
        // 17.
        const int copied = std::min(length, size - 1);
        std::memcpy(buffer, kTypes, static_cast<size_t>(copied));
        buffer[copied] = '\0';
    }
    return length;
}

MOXAPI void MoxSetPictureType(HMOXDOC doc, int type)
{
    // Only the low 8 bits are kept, so 300 is stored as 44.
    MoxCall(doc, [&](MoxDocument& d) { d.attributes.pictureType = static_cast<uint8_t>(type); });
}

MOXAPI int MoxGetPictureType(HMOXDOC doc)
{
    // 255 is returned when the handle cannot be used.
    return MoxCall(doc, 255, [](MoxDocument& d) { return int(d.attributes.pictureType); });
}

MOXAPI void MoxSetPicturePage(HMOXDOC doc, int32_t page)
{
    MoxCall(doc, [&](MoxDocument& d) { d.attributes.picturePage = page; });
}

MOXAPI int32_t MoxGetPicturePage(HMOXDOC doc)
{
    // Falls back to page 1 when the handle cannot be used.
    return MoxCall(doc, int32_t(1), [](MoxDocument& d) { return d.attributes.picturePage; });
}

MOXAPI int32_t MoxGetPicturePageCount(HMOXDOC doc, const char* file)
{
    (void)doc;
    (void)file;
    return 1;
}

MOXAPI void MoxSetPictureCacheSize(HMOXDOC doc, int32_t kilobytes)
{
    (void)doc;
    // The handle is ignored because the cache limit is shared by all documents in the process.
    CacheCall([&] { PictureCache::Instance().SetLimitKb(kilobytes); });
}

MOXAPI void MoxSetPicCacheSize(HMOXDOC doc, int32_t kilobytes)
{
    MoxSetPictureCacheSize(doc, kilobytes);
}

MOXAPI int32_t MoxGetPictureCacheSize(HMOXDOC doc)
{
    (void)doc;
    // Reports 0 if the cache query throws.
    return CacheCall([] { return int32_t(PictureCache::Instance().LimitKb()); });
}

MOXAPI int32_t MoxGetPicCacheSize(HMOXDOC doc) { return MoxGetPictureCacheSize(doc); }

MOXAPI int32_t MoxGetPictureCacheUsed(HMOXDOC doc)
{
    (void)doc;
    // Used size in kilobytes, read from the same shared cache. 0 if the query throws.
    return CacheCall([] { return int32_t(PictureCache::Instance().UsedKb()); });
}

MOXAPI int32_t MoxGetPicCacheUsed(HMOXDOC doc) { return MoxGetPictureCacheUsed(doc); }

}  // extern "C"
