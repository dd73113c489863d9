/*
 * Reads and writes little-endian records of a report file through a QFileDevice. RecordReader
 * takes the file's size once when it is built and keeps its own position, so each read is checked
 * against what is left before the device is touched; any bad offset, overlong count or short read
 * calls Fail with MOX_ERROR_FILE_READ. The typed readers all go through Read, and RecordWriter
 * emits values byte by byte, low byte first, in the same field order the reader expects.
 */
#include "moxprint/core/RecordIo.h"

#include "moxprint/core/MoxFailure.h"

#include <QFileDevice>

// The size is taken once here, so bytes added to the file later are not seen by Remaining.
RecordReader::RecordReader(QFileDevice& file) : file_(file), size_(file.size()) { Seek(0); }

void RecordReader::Seek(int64_t offset)
{
    // An offset equal to the size is allowed: it is the end, where Remaining is 0.
    if (offset < 0 || offset > size_ || !file_.seek(offset))
        Fail(MOX_ERROR_FILE_READ);
    position_ = offset;
}

void RecordReader::Read(void* buffer, int64_t count)
{
    // A count beyond what is left fails before the device is read; a device that returns fewer
    // bytes fails as well.
    if (count < 0 || count > Remaining() || file_.read(static_cast<char*>(buffer), count) != count)
        Fail(MOX_ERROR_FILE_READ);
    position_ += count;
}

uint8_t RecordReader::U8()
{
    uint8_t value = 0;
    Read(&value, 1);
    return value;
}

uint16_t RecordReader::U16()
{
    uint8_t b[2];
    Read(b, 2);
    // Low byte first: bytes 0x34 0x12 give 0x1234.
    return uint16_t(b[0] | (b[1] << 8));
}

int32_t RecordReader::I32()
{
    uint8_t b[4];
    Read(b, 4);
    // The bytes are combined as unsigned so that the shift into the top bit is defined; FF FF FF
    // FF gives -1.
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                   (uint32_t(b[3]) << 24));
}

MoxRect RecordReader::Rect()
{
    MoxRect rect;
    rect.left = I32();
    rect.top = I32();
    rect.right = I32();
    rect.bottom = I32();
    return rect;
}

std::string RecordReader::Bytes(int64_t count)
{
    // Checked before the string is allocated, so a corrupt count cannot ask for more memory than
    // the file holds.
    if (count < 0 || count > Remaining())
        Fail(MOX_ERROR_FILE_READ);
    std::string bytes(size_t(count), '\0');
    Read(bytes.data(), count);
    return bytes;
}

int64_t RecordReader::ReadSome(char* buffer, int64_t count)
{
    // Unlike Read, this clamps to what is left; at the end of the file it reads nothing and
    // returns 0.
    const int64_t wanted = std::min(count, Remaining());
    Read(buffer, wanted);
    return wanted;
}

void RecordWriter::U16(uint16_t value)
{
    U8(uint8_t(value));
    U8(uint8_t(value >> 8));
}

void RecordWriter::U32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        U8(uint8_t(value >> shift));
}

void RecordWriter::Rect(const MoxRect& rect)
{
    // Same order as RecordReader::Rect reads them: left, top, right, bottom.
    I32(rect.left);
    I32(rect.top);
    I32(rect.right);
    I32(rect.bottom);
}
