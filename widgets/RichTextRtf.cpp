// Walks the blocks and fragments of a QTextDocument into the description model and builds a
// document from the model with one cursor.
#include "widgets/RichTextRtf.h"

#include "store/RtfReader.h"
#include "store/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

RtfAlignment AlignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return RtfAlignment::Centre;
    if (alignment & Qt::AlignRight)
        return RtfAlignment::Right;
    if (alignment & Qt::AlignJustify)
        return RtfAlignment::Justify;
    return RtfAlignment::Left;
}

Qt::Alignment QtAlignmentOf(RtfAlignment alignment)
{
    switch (alignment) {
    case RtfAlignment::Centre: return Qt::AlignHCenter;
    case RtfAlignment::Right: return Qt::AlignRight;
    case RtfAlignment::Justify: return Qt::AlignJustify;
    case RtfAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

int32_t RgbOf(const QColor& colour) { return int32_t(colour.rgb() & 0xFFFFFF); }

QColor ColourOf(int32_t rgb) { return QColor::fromRgb(QRgb(0xFF000000u | uint32_t(rgb))); }

bool HasBrush(const QTextCharFormat& format, QTextFormat::Property property)
{
    return format.hasProperty(property) && format.brushProperty(property).style() != Qt::NoBrush;
}

RtfRun RunOf(const QTextCharFormat& format, const QFont& defaultFont)
{
    RtfRun run;
    // The family list of Qt 6, else the single family older code sets, else the default.
    const QStringList families = format.fontFamilies().toStringList();
    QString family =
        families.isEmpty() ? format.stringProperty(QTextFormat::FontFamily) : families.first();
    if (family.isEmpty())
        family = defaultFont.family();
    run.font = family.toStdString();
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                         : defaultFont.pointSizeF();
    run.halfPoints = points > 0 ? int(std::lround(points * 2)) : 0;
    run.bold = format.fontWeight() >= QFont::Bold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    if (HasBrush(format, QTextFormat::ForegroundBrush))
        run.textColour = RgbOf(format.foreground().color());
    if (HasBrush(format, QTextFormat::BackgroundBrush))
        run.backColour = RgbOf(format.background().color());
    return run;
}

QTextCharFormat FormatOf(const RtfRun& run)
{
    QTextCharFormat format;
    if (!run.font.empty())
        format.setFontFamilies({QString::fromStdString(run.font)});
    if (run.halfPoints > 0)
        format.setFontPointSize(run.halfPoints / 2.0);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    format.setFontStrikeOut(run.strike);
    if (run.textColour >= 0)
        format.setForeground(ColourOf(run.textColour));
    if (run.backColour >= 0)
        format.setBackground(ColourOf(run.backColour));
    return format;
}

// Soft line breaks are U+2028 in a QTextDocument and '\n' in the model.
QString ToDocumentText(const std::string& text)
{
    QString converted = QString::fromStdString(text);
    converted.replace(QChar('\n'), QChar(QChar::LineSeparator));
    return converted;
}

std::string ToModelText(QString text)
{
    text.replace(QChar(QChar::LineSeparator), QChar('\n'));
    return text.toStdString();
}

}  // namespace

RtfDocument RtfModelOfDocument(const QTextDocument& document)
{
    RtfDocument model;
    const QFont defaultFont = document.defaultFont();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        RtfParagraph paragraph;
        paragraph.alignment = AlignmentOf(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().isEmpty())
                continue;
            RtfRun run = RunOf(fragment.charFormat(), defaultFont);
            run.text = ToModelText(fragment.text());
            if (!paragraph.runs.empty() && paragraph.runs.back().SameFormat(run))
                paragraph.runs.back().text += run.text;
            else
                paragraph.runs.push_back(std::move(run));
        }
        model.paragraphs.push_back(std::move(paragraph));
    }
    // An empty editor holds one empty block: that is an empty description.
    if (model.paragraphs.size() == 1 && model.paragraphs[0].runs.empty() &&
        model.paragraphs[0].alignment == RtfAlignment::Left)
        model.paragraphs.clear();
    return model;
}

void FillDocumentFromRtfModel(QTextDocument& document, const RtfDocument& model)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (size_t i = 0; i < model.paragraphs.size(); ++i) {
        const RtfParagraph& paragraph = model.paragraphs[i];
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(QtAlignmentOf(paragraph.alignment));
        if (i == 0)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, QTextCharFormat());
        for (const RtfRun& run : paragraph.runs)
            cursor.insertText(ToDocumentText(run.text), FormatOf(run));
    }
    cursor.endEditBlock();
    document.setModified(false);
}

std::string DocumentToRtf(const QTextDocument& document)
{
    return WriteRtf(RtfModelOfDocument(document));
}

void SetDocumentRtf(QTextDocument& document, std::string_view rtf)
{
    FillDocumentFromRtfModel(document, ReadRtf(rtf));
}
