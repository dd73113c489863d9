/*
 * Serialises the printer settings to the set-up file layout and parses them back. Writer appends
 * little-endian integers and length-prefixed strings. Reader consumes them and clears ok on a
 * short read, so callers check once at the end. EncodePrinterSetup always writes the extended
 * form; DecodePrinterSetup also accepts the short form and fills a copy, returning it only when
 * every block parsed.
 */
#include "moxprint/preview/PrinterSetupFile.h"

#include "moxprint.h"
#include "platform/ReplaceFile.h"

#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kExtendedForm = -1;
constexpr int32_t kMarker = 0x38673042;
constexpr int32_t kFormat = 1;
constexpr char kModeMagic[4] = {'T', 'V', 'D', 'M'};
constexpr uint16_t kModeVersion = 1;
constexpr uint16_t kModeFixedSize = 44;

class Writer {
public:
    void U8(uint8_t v) { bytes.push_back(char(v)); }
    // Low byte first: U16(0x1234) appends 0x34, then 0x12.
    void U16(uint16_t v)
    {
        U8(uint8_t(v));
        U8(uint8_t(v >> 8));
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void I32(int32_t v)
    {
        U16(uint16_t(uint32_t(v)));
        U16(uint16_t(uint32_t(v) >> 16));
    }
    void Raw(const std::string& s) { bytes += s; }
    // Strings longer than 65535 bytes are cut to that length, and the prefix matches the bytes
    // written.
    void Text(const std::string& s)
    {
        U16(uint16_t(std::min<size_t>(s.size(), 0xFFFF)));
        bytes.append(s, 0, std::min<size_t>(s.size(), 0xFFFF));
    }
    std::string bytes;
};

class Reader {
public:
    // Holds a reference, so the string must outlive the Reader.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool Has(size_t n) const { return at_ + n <= bytes_.size(); }
    // Past the end, each read yields 0 and clears ok; later reads keep failing, so a truncated
    // input never reads stray bytes.
    uint8_t U8() { return Has(1) ? uint8_t(bytes_[at_++]) : (ok = false, 0); }
    uint16_t U16()
    {
        // The low byte is read in its own statement first, so byte order does not depend on
        // operand evaluation order.
        const uint16_t lo = U8();
        return uint16_t(lo | (U8() << 8));
    }
    int16_t I16() { return int16_t(U16()); }
    int32_t I32()
    {
        const uint32_t lo = U16();
        return int32_t(lo | (uint32_t(U16()) << 16));
    }
    std::string Raw(size_t n)
    {
        if (!Has(n)) {
            ok = false;
            return {};
        }
        std::string s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    std::string Text() { return Raw(U16()); }
    bool ok = true;

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

std::string NamesBlock(const MoxDeviceSettings& s)
{
    Writer w;
    // Names start after the four 16-bit offsets, at 8, and each offset skips the previous name and
    // its terminator. With driver "ab" and device "xyz", the offsets are 8, 11 and 15.
    const uint16_t driver = 8;
    const uint16_t device = uint16_t(driver + s.driverName.size() + 1);
    const uint16_t output = uint16_t(device + s.deviceName.size() + 1);
    w.U16(driver);
    w.U16(device);
    w.U16(output);
    w.U16(0);
    for (const std::string* name : {&s.driverName, &s.deviceName, &s.outputName}) {
        w.Raw(*name);
        w.U8(0);
    }
    return w.bytes;
}

std::string NameAt(const std::string& block, uint16_t offset)
{
    // An offset past the block gives an empty name, and strnlen stops at the block's end if a
    // terminator is missing.
    if (offset >= block.size())
        return {};
    return std::string(block.c_str() + offset,
                       strnlen(block.c_str() + offset, block.size() - offset));
}

std::string ModeBlock(const MoxDeviceSettings& s)
{
    Writer w;
    const MoxDeviceMode& m = s.mode;
    // The fixed part is 4 + 2 + 2 + 2 + 2 + 4 + 4 + 11 × 2 + 1 + 1 = 44 bytes, the size written
    // just after the version.
    w.Raw(std::string(kModeMagic, 4));
    w.U16(kModeVersion);
    w.U16(kModeFixedSize);
    w.I16(m.orientation);
    w.I16(m.paperFormat);
    w.I32(m.paperWidth);
    w.I32(m.paperHeight);
    for (int16_t v : {m.scalePercent, m.printQuality, m.yResolution, m.color, m.duplex, m.ttOption,
                      m.paperBin, m.copies, m.collate, s.fromPage, s.toPage})
        w.I16(v);
    w.U8(s.printToFile ? 1 : 0);
    w.U8(0);
    w.Text(s.fileName);
    w.Text(s.jobName);
    return w.bytes;
}

bool ReadModeBlock(const std::string& block, MoxDeviceSettings& s)
{
    Reader r(block);
    if (r.Raw(4) != std::string(kModeMagic, 4) || r.U16() != kModeVersion ||
        r.U16() != kModeFixedSize)
        return false;
    MoxDeviceMode& m = s.mode;
    m.orientation = r.I16();
    m.paperFormat = r.I16();
    m.paperWidth = r.I32();
    m.paperHeight = r.I32();
    for (int16_t* v : {&m.scalePercent, &m.printQuality, &m.yResolution, &m.color, &m.duplex,
                       &m.ttOption, &m.paperBin, &m.copies, &m.collate, &s.fromPage, &s.toPage})
        *v = r.I16();
    s.printToFile = r.U8() != 0;
    r.U8();
    s.fileName = r.Text();
    s.jobName = r.Text();
    // A short block fails here; the fields already filled sit only in the decoder's working copy.
    return r.ok;
}

}  // namespace

std::string EncodePrinterSetup(const MoxDeviceSettings& settings)
{
    Writer w;
    w.I32(kExtendedForm);
    w.I32(kMarker);
    w.I32(0);
    w.I32(kFormat);
    w.I32(settings.landscape ? 1 : 0);
    const std::string names = NamesBlock(settings);
    w.I32(int32_t(names.size()));
    w.Raw(names);
    const std::string mode = ModeBlock(settings);
    w.I32(int32_t(mode.size()));
    w.Raw(mode);
    return w.bytes;
}

bool DecodePrinterSetup(const std::string& bytes, MoxDeviceSettings& settings)
{
    Reader r(bytes);
    // Works on a copy, so settings change only on success; a short-form file keeps the previous
    // landscape flag.
    MoxDeviceSettings read = settings;
    int32_t namesSize = r.I32();
    if (namesSize == kExtendedForm) {
        if (r.I32() != kMarker || r.I32() != 0 || r.I32() != kFormat)
            return false;
        read.landscape = r.I32() != 0;
        namesSize = r.I32();
    }
    // 11 is the smallest names block: 8 offset bytes plus the terminators of three empty names.
    if (!r.ok || namesSize < 11 || !r.Has(size_t(namesSize)))
        return false;
    const std::string names = r.Raw(size_t(namesSize));
    Reader offsets(names);
    const uint16_t driver = offsets.U16();
    const uint16_t device = offsets.U16();
    const uint16_t output = offsets.U16();
    read.driverName = NameAt(names, driver);
    read.deviceName = NameAt(names, device);
    read.outputName = NameAt(names, output);
    const int32_t modeSize = r.I32();
    if (!r.ok || modeSize < 0 || !r.Has(size_t(modeSize)))
        return false;
    if (!ReadModeBlock(r.Raw(size_t(modeSize)), read))
        return false;
    read.chosen = true;
    settings = read;
    return true;
}

int ReadPrinterSetupFile(const std::string& path, MoxDeviceSettings& settings)
{
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return MOX_ERROR_FILE_OPEN;
    // At most 1 << 20 bytes (1 MiB) are read; anything beyond that never reaches the decoder.
    const QByteArray bytes = file.read(1 << 20);
    return DecodePrinterSetup(bytes.toStdString(), settings) ? 0 : MOX_ERROR_FILE_READ;
}

int WritePrinterSetupFile(const std::string& path, const MoxDeviceSettings& settings)
{
    const std::string bytes = EncodePrinterSetup(settings);
    // opened tells whether ReplaceFile reached the writer: a failure before that counts as a
    // create error, a failure after it as a write error.
    bool opened = false;
    const auto write = [&](std::FILE* out) {
        opened = true;
        return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    std::string failure;
    if (!ReplaceFile(path, write, failure))
        return opened ? MOX_ERROR_FILE_WRITE : MOX_ERROR_FILE_CREATE;
    return 0;
}
