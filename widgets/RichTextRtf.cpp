// Walks the blocks and fragments of a QTextDocument into the description model and builds a
// document from the model with one cursor.
#include "widgets/RichTextRtf.h"

#include "store/RtfReader.h"
#include "store/RtfWriter.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <iterator>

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

// Points, also for the sizes HTML from other programs gives: pixels ("font-size: 16px", counted
// at the 96 pixels an inch such sizes assume) and steps relative to the default (<font size=5>,
// <big>, headings), which the format's font resolves as the document shows them.
double PointSizeOf(const QTextCharFormat& format, const QFont& defaultFont)
{
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format.fontPointSize();
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;
    if (format.hasProperty(QTextFormat::FontSizeAdjustment) && format.font().pointSizeF() > 0)
        return format.font().pointSizeF();
    return defaultFont.pointSizeF();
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
    const double points = PointSizeOf(format, defaultFont);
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

// Pictures and other objects (U+FFFC in the document) cannot be written, so they are dropped.
std::string ToModelText(QString text)
{
    text.replace(QChar(QChar::LineSeparator), QChar('\n'));
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    return text.toStdString();
}

// The types other programs put rich text format under.
constexpr const char* kRtfTypes[] = {"text/rtf", "application/rtf"};

std::optional<QByteArray> RtfOf(const QMimeData& data)
{
    for (const char* type : kRtfTypes) {
        if (data.hasFormat(type))
            return data.data(type);
    }
    return std::nullopt;
}

RtfDocument ModelOfHtml(const QString& html, const QFont& defaultFont)
{
    QTextDocument scratch;
    scratch.setDefaultFont(defaultFont);
    scratch.setHtml(html);
    RtfDocument model = RtfModelOfDocument(scratch);
    // A table ends with an empty paragraph of its own; a paste must not add that line.
    while (!model.paragraphs.empty() && model.paragraphs.back().runs.empty())
        model.paragraphs.pop_back();
    return model;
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

void InsertRtfModel(QTextCursor& cursor, const RtfDocument& model)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (size_t i = 0; i < model.paragraphs.size(); ++i) {
        const RtfParagraph& paragraph = model.paragraphs[i];
        if (i > 0) {
            QTextBlockFormat blockFormat;
            blockFormat.setAlignment(QtAlignmentOf(paragraph.alignment));
            cursor.insertBlock(blockFormat, QTextCharFormat());
        }
        for (const RtfRun& run : paragraph.runs)
            cursor.insertText(ToDocumentText(run.text), FormatOf(run));
    }
    cursor.endEditBlock();
}

void FillDocumentFromRtfModel(QTextDocument& document, const RtfDocument& model)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();  // the nested block of the insert joins this one: one step
    if (!model.paragraphs.empty()) {
        QTextBlockFormat first;
        first.setAlignment(QtAlignmentOf(model.paragraphs.front().alignment));
        cursor.setBlockFormat(first);
    }
    InsertRtfModel(cursor, model);
    cursor.endEditBlock();
    document.setModified(false);
}

std::optional<RtfDocument> FormattedTextOf(const QMimeData& data, const QFont& defaultFont)
{
    if (const std::optional<QByteArray> rtf = RtfOf(data))
        return ReadRtf(std::string_view(rtf->constData(), size_t(rtf->size())));
    if (data.hasHtml())
        return ModelOfHtml(data.html(), defaultFont);
    return std::nullopt;
}

bool HoldsFormattedText(const QMimeData& data)
{
    return data.hasHtml() ||
           std::any_of(std::begin(kRtfTypes), std::end(kRtfTypes),
                       [&data](const char* type) { return data.hasFormat(type); });
}

std::string DocumentToRtf(const QTextDocument& document)
{
    return WriteRtf(RtfModelOfDocument(document));
}

void SetDocumentRtf(QTextDocument& document, std::string_view rtf)
{
    FillDocumentFromRtfModel(document, ReadRtf(rtf));
}
