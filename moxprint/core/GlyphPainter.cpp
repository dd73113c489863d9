// Glyph runs as filled outlines.
#include "moxprint/core/GlyphPainter.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTransform>

#include <map>

namespace {

// The face as a font of the system's font database (a font read from memory would reach a PDF
// as outlines only), at `pixelSize`; invalid when the database has no such face.
QRawFont SystemFontOf(const FontFace& face, double pixelSize)
{
    static std::map<std::string, QFont> fonts;
    auto known = fonts.find(face.FilePath());
    if (known == fonts.end()) {
        const QRawFont fromFile(QString::fromStdString(face.FilePath()), 12);
        QFont font(fromFile.familyName());
        font.setWeight(QFont::Weight(fromFile.weight()));
        font.setStyle(fromFile.style());
        font.setPixelSize(12);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        known = fonts.emplace(face.FilePath(), font).first;
    }
    QRawFont raw = QRawFont::fromFont(known->second);
    if (raw.isValid())
        raw.setPixelSize(pixelSize);
    return raw;
}

// On a printer (and its PDF output) the glyphs go as text of the face, at the same positions,
// so that printed text stays text: selectable, searchable and extractable.
bool DrawAsText(QPainter& painter, const FontFace& face, double unitsPerFontUnit, QPointF origin,
                const std::u32string& characters, const std::vector<double>& x,
                const QColor& colour)
{
    if (!painter.device() || painter.device()->devType() != QInternal::Printer ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QRawFont font = SystemFontOf(face, face.UnitsPerEm() * unitsPerFontUnit);
    if (!font.isValid())
        return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (size_t i = 0; i < characters.size() && i < x.size(); ++i) {
        const QList<quint32> indexes =
            font.glyphIndexesForString(QString::fromUcs4(&characters[i], 1));
        if (indexes.isEmpty() || indexes.first() == 0)
            continue;
        glyphs.append(indexes.first());
        positions.append(QPointF(x[i], 0));
    }
    if (glyphs.isEmpty())
        return true;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.save();
    painter.setPen(colour);
    painter.drawGlyphRun(origin, run);
    painter.restore();
    return true;
}

}  // namespace

void FillGlyphRun(QPainter& painter, const FontFace& face, double unitsPerFontUnit, QPointF origin,
                  const std::u32string& characters, const std::vector<double>& x,
                  const QColor& colour)
{
    if (DrawAsText(painter, face, unitsPerFontUnit, origin, characters, x, colour))
        return;
    QPainterPath run;
    run.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < characters.size() && i < x.size(); ++i) {
        const auto& glyph = face.GlyphOf(characters[i]);
        if (glyph.outline.isEmpty())
            continue;
        QTransform place;
        place.translate(origin.x() + x[i], origin.y());
        place.scale(unitsPerFontUnit, -unitsPerFontUnit);
        run.addPath(place.map(glyph.outline));
    }
    if (run.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(run, colour);
    painter.restore();
}

std::u32string DecodeCharacters(std::string_view text)
{
    std::u32string characters;
    characters.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        characters.push_back(NextCharacter(text, pos));
    return characters;
}
