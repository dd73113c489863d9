// The bridge between rich-text descriptions and the editors' documents: what an editor holds is
// written and read back to the same document, and a description shows with its formats.
#include "widgets/RichTextRtf.h"

#include "store/RtfReader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Applies the given setter to a default format and returns it, so each lambda below names only the
// properties it changes.
QTextCharFormat Format(void (*set)(QTextCharFormat&))
{
    QTextCharFormat format;
    set(format);
    return format;
}

// Two paragraphs with every format the descriptions use, as a user would type them.
void TypeDescription(QTextDocument& document)
{
    // The reading document below gets the same default font, so runs that carry no size or family
    // of their own compare equal in the two models.
    document.setDefaultFont(QFont("Liberation Sans", 10));
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // This block format applies to the first paragraph; insertBlock then starts the second
    // paragraph with its own justified format.
    cursor.setBlockFormat(centred);
    cursor.insertText("Quartz", Format([](QTextCharFormat& f) {
                          f.setFontWeight(QFont::Bold);
                          f.setFontPointSize(14);
                          f.setForeground(QColor(0x80, 0, 0));
                      }));
    cursor.insertText(" rock crystal", QTextCharFormat());
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(justified);
    cursor.insertText("Hardness\t7", Format([](QTextCharFormat& f) { f.setFontItalic(true); }));
    // QChar::LineSeparator is a soft break: it stays inside the second block instead of starting a
    // third, as the last check of the first test expects.
    cursor.insertText(QString(QChar::LineSeparator) + "scratches glass",
                      Format([](QTextCharFormat& f) { f.setFontUnderline(true); }));
    // The last run mixes characters outside ASCII with a second family, strike-out and a
    // background colour, so the round trip covers them all.
    cursor.insertText(" Кварц €", Format([](QTextCharFormat& f) {
                          f.setFontStrikeOut(true);
                          f.setFontFamilies({"Liberation Serif"});
                          f.setBackground(QColor(0xFF, 0xFF, 0));
                      }));
}

}  // namespace

TEST(RichTextRtf, WhatTheEditorHoldsIsWrittenAndReadBackUnchanged)
{
    QTextDocument typed;
    TypeDescription(typed);
    // The round trip goes from the document to RTF with DocumentToRtf, then back into a fresh
    // document with SetDocumentRtf.
    const std::string rtf = DocumentToRtf(typed);

    QTextDocument read;
    read.setDefaultFont(QFont("Liberation Sans", 10));
    SetDocumentRtf(read, rtf);
    EXPECT_EQ(read.toPlainText(), typed.toPlainText());
    // The written RTF is printed on failure, so a mismatch in the models can be traced to what was
    // written.
    EXPECT_EQ(RtfModelOfDocument(read), RtfModelOfDocument(typed)) << rtf;

    const QTextBlock first = read.begin();
    // The mask keeps only the horizontal flags, so vertical alignment bits cannot make the
    // comparison fail.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The first fragment of the first block is the run typed as "Quartz" with its own format.
    const QTextCharFormat title = first.begin().fragment().charFormat();
    EXPECT_EQ(first.begin().fragment().text(), "Quartz");
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), 14);
    EXPECT_EQ(title.foreground().color(), QColor(0x80, 0, 0));
    EXPECT_EQ(first.next().text(),
              QString("Hardness\t7") + QChar(QChar::LineSeparator) + "scratches glass Кварц €")
        << "the soft line break stays inside the paragraph";
}

TEST(RichTextRtf, ADescriptionShowsWithItsFormatsAndAnEmptyEditorIsAnEmptyDescription)
{
    QTextDocument document;
    // In RTF, \fs counts half-points, so \fs20 is the 10 points the bold name is expected to have.
    SetDocumentRtf(document, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 {\\b Pyrite} "
                             "from Navaj\\'fan.\\par Fool's {\\i gold}.\\par}");
    EXPECT_EQ(document.toPlainText(), "Pyrite from Navajún.\nFool's gold.");
    const QTextCharFormat name = document.begin().begin().fragment().charFormat();
    EXPECT_EQ(name.fontWeight(), QFont::Bold);
    EXPECT_EQ(name.fontPointSize(), 10);
    EXPECT_EQ(name.fontFamilies().toStringList(), QStringList{"Arial"});
    // Loading a description must not count as an edit.
    EXPECT_FALSE(document.isModified());

    // A fragment that names its family the way older code does still has that font.
    QTextDocument older;
    QTextCharFormat single;
    // The family is set through the single FontFamily property rather than setFontFamilies, and
    // the model still reports it as the run's font.
    single.setProperty(QTextFormat::FontFamily, QString("Liberation Mono"));
    QTextCursor(&older).insertText("code", single);
    // ASSERT stops the test here, so the indexing on the next line cannot run past an empty list.
    ASSERT_EQ(RtfModelOfDocument(older).paragraphs.at(0).runs.size(), 1u);
    EXPECT_EQ(RtfModelOfDocument(older).paragraphs[0].runs[0].font, "Liberation Mono");

    QTextDocument empty;
    // An empty editor gives a model with no paragraphs, and its RTF reads back as an empty plain
    // text.
    EXPECT_TRUE(RtfModelOfDocument(empty).paragraphs.empty());
    EXPECT_EQ(RtfPlainText(DocumentToRtf(empty)), "");
}
