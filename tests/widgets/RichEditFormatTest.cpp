// The description box's formats: the format keys and menu entries applied to selections and to
// the typing format, formatted text pasted from other programs, and the round trip of what the
// box holds through the saved rich text and back into a box, compared character by character.
#include "widgets/DovaneRichEditCtrl.h"

#include "platform/ColourDialog.h"
#include "platform/ColourRef.h"
#include "store/RtfReader.h"
#include "widgets/RichTextRtf.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// One fixed default font for every box, so unset sizes resolve to the same 10 points in both
// documents that CharFormats compares.
const QFont kDefaultFont("Liberation Sans", 10);

// The format of one character as a reader of the box sees it, defaults resolved.
struct CharFormat {
    QChar character;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double points = 0;
    // An unset foreground stays "auto" and is not resolved to a colour, so explicit black
    // ("#000000") and the automatic colour remain different after a round trip.
    QString colour;  // "#rrggbb", or "auto" for the window's text colour
    int paragraph = 0;

    // The defaulted comparison checks every field, including the character and paragraph, and
    // operator<< lets gtest print both sides of a mismatch.
    bool operator==(const CharFormat&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CharFormat& f)
{
    return out << "'" << QString(f.character).toStdString() << "' p" << f.paragraph
               << (f.bold ? " b" : "") << (f.italic ? " i" : "") << (f.underline ? " u" : "") << " "
               << f.points << "pt " << f.colour.toStdString();
}

// Walks blocks, then fragments, copying each fragment's format onto each UTF-16 unit of its text.
// Paragraph ends are not fragment text and get no entry. For example, "ab\ncd" gives four entries
// with paragraphs 0, 0, 1, 1, and an emoji outside the BMP gives two.
std::vector<CharFormat> CharFormats(const QTextDocument& document)
{
    std::vector<CharFormat> formats;
    int paragraph = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++paragraph) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            CharFormat format;
            // Bold means a weight of at least QFont::Bold, so a weight between normal and bold
            // counts as not bold.
            format.bold = f.fontWeight() >= QFont::Bold;
            format.italic = f.fontItalic();
            format.underline = f.fontUnderline();
            // A run with no size of its own takes the document's default, so an explicit 10 and an
            // unset size compare equal.
            format.points = f.hasProperty(QTextFormat::FontPointSize)
                                ? f.fontPointSize()
                                : document.defaultFont().pointSizeF();
            format.colour = f.hasProperty(QTextFormat::ForegroundBrush)
                                ? f.foreground().color().name()
                                : QString("auto");
            format.paragraph = paragraph;
            for (const QChar c : it.fragment().text()) {
                format.character = c;
                formats.push_back(format);
            }
        }
    }
    return formats;
}

// A box with the test's default font, as the dialogs show descriptions.
std::unique_ptr<CDovaneRichEditCtrl> Box()
{
    auto box = std::make_unique<CDovaneRichEditCtrl>();
    box->document()->setDefaultFont(kDefaultFont);
    return box;
}

// Anchors at `start` and moves to start+length, so a length of 0 only places the cursor. Positions
// count UTF-16 units, and each paragraph end counts as one.
void Select(CDovaneRichEditCtrl& box, int start, int length)
{
    QTextCursor cursor(box.document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

// The format commands as a user gives them: keys to the box, sizes and colours from its menu.
using Command = std::function<void(CDovaneRichEditCtrl&)>;
Command Key(Qt::Key key)
{
    return [key](CDovaneRichEditCtrl& box) { QTest::keyClick(&box, key, Qt::ControlModifier); };
}
const Command kBold = Key(Qt::Key_B);
const Command kItalic = Key(Qt::Key_I);
const Command kUnderline = Key(Qt::Key_U);

// Matches the whole text, mnemonic ampersand included (so "Font &Size", not "Font Size"), and
// returns null when no entry matches. Callers assert on the result.
QAction* MenuEntry(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Picks the size from the edit menu's size submenu by its number. A failed ASSERT returns only
// from the lambda, leaving that span unformatted while the test is already marked failed.
Command Size(int points)
{
    return [points](CDovaneRichEditCtrl& box) {
        std::unique_ptr<QMenu> menu(box.CreateEditMenu());
        QAction* sizes = MenuEntry(*menu, "Font &Size");
        ASSERT_NE(sizes, nullptr);
        QAction* entry = MenuEntry(*sizes->menu(), QString::number(points));
        ASSERT_NE(entry, nullptr) << points;
        entry->trigger();
    };
}
// Goes straight to SetFontSize, for a size such as 10.5 that is set without the menu.
Command HalfPointSize(double points)
{
    return [points](CDovaneRichEditCtrl& box) { box.SetFontSize(points); };
}
// The scripted answer is queued before the menu entry runs, and exactly one dialog request must
// follow it.
Command Colour(COLORREF colour)
{
    return [colour](CDovaneRichEditCtrl& box) {
        ScriptedColourDialog dialog;
        dialog.Answer(colour);
        std::unique_ptr<QMenu> menu(box.CreateEditMenu());
        QAction* entry = MenuEntry(*menu, "Text Colou&r...");
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        ASSERT_EQ(dialog.StartingColours().size(), 1u) << "the colour dialog was asked once";
    };
}

}  // namespace

TEST(RichEditFormats, FormatKeysToggleTheSelectionAndThenWhatIsTyped)
{
    struct Case {
        const char* why;
        Qt::Key key;
        bool (*has)(const CharFormat&);
    };
    const Case cases[] = {
        {"Ctrl+B makes bold", Qt::Key_B, [](const CharFormat& f) { return f.bold; }},
        {"Ctrl+I makes italic", Qt::Key_I, [](const CharFormat& f) { return f.italic; }},
        {"Ctrl+U underlines", Qt::Key_U, [](const CharFormat& f) { return f.underline; }},
    };
    for (const Case& c : cases) {
        auto box = Box();
        box->insertPlainText("tea leaf");
        auto formatAt = [&box](int i) { return CharFormats(*box->document()).at(size_t(i)); };

        // In "tea leaf", positions 4 to 7 are "leaf", so formatAt(0) is 't', formatAt(4) is 'l'
        // and formatAt(7) is 'f'.
        Select(*box, 4, 4);  // "leaf"
        QTest::keyClick(box.get(), c.key, Qt::ControlModifier);
        EXPECT_FALSE(c.has(formatAt(0))) << c.why << ": text outside the selection is kept";
        EXPECT_TRUE(c.has(formatAt(4))) << c.why;
        EXPECT_TRUE(c.has(formatAt(7))) << c.why;
        EXPECT_EQ(box->toPlainText(), "tea leaf") << c.why << ": the key types nothing";

        // The selection is still on "leaf", so the same key removes the format it just set.
        QTest::keyClick(box.get(), c.key, Qt::ControlModifier);
        EXPECT_FALSE(c.has(formatAt(4))) << c.why << ": a second press takes it off again";

        // Nothing selected: the key sets the format of what is typed next.
        box->moveCursor(QTextCursor::End);
        // The cursor is at 8 after "tea leaf", so "s" lands at index 8 with the format on and "!"
        // at index 9 after the second press turns it off.
        QTest::keyClick(box.get(), c.key, Qt::ControlModifier);
        QTest::keyClicks(box.get(), "s");
        QTest::keyClick(box.get(), c.key, Qt::ControlModifier);
        QTest::keyClicks(box.get(), "!");
        EXPECT_EQ(box->toPlainText(), "tea leafs!");
        EXPECT_TRUE(c.has(formatAt(8))) << c.why << ": typed after the first press";
        EXPECT_FALSE(c.has(formatAt(9))) << c.why << ": typed after the second press";
    }
}

// A window action bound to Ctrl+B must not run while the box has focus, yet must still run when
// the focus is elsewhere.
TEST(RichEditFormats, TheBoxTakesItsFormatKeysBeforeAShortcutOfItsWindow)
{
    QWidget window;
    auto* box = new CDovaneRichEditCtrl(&window);
    (new QVBoxLayout(&window))->addWidget(box);
    int windowCommandRuns = 0;
    auto* windowCommand = new QAction("Window command", &window);
    windowCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    QObject::connect(windowCommand, &QAction::triggered, [&] { ++windowCommandRuns; });
    window.addAction(windowCommand);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    box->setFocus();
    box->insertPlainText("word");
    box->selectAll();
    // The key goes to whatever widget holds focus, as a real key press does, so the box must claim
    // Ctrl+B before the window's shortcut gets it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(windowCommandRuns, 0);
    EXPECT_TRUE(CharFormats(*box->document()).at(0).bold);

    // Where the box has no focus the window's command keeps its key.
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(windowCommandRuns, 1);
}

// "plain " fills positions 0 to 5 and "strong" fills 6 to 11, so Select(6, 6) covers exactly
// "strong" when the size is applied.
TEST(RichEditFormats, TogglesFollowTheFormatAtTheCursorAndTheMenuShowsTheSize)
{
    auto box = Box();
    box->insertPlainText("plain ");
    QTest::keyClick(box.get(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(box.get(), Qt::Key_I, Qt::ControlModifier);
    box->insertPlainText("strong");
    Select(*box, 6, 6);
    Size(18)(*box);
    EXPECT_TRUE(box->BoldAction()->isChecked());
    EXPECT_TRUE(box->ItalicAction()->isChecked());
    EXPECT_FALSE(box->UnderlineAction()->isChecked());

    Select(*box, 2, 0);  // inside "plain"
    EXPECT_FALSE(box->BoldAction()->isChecked()) << "the cursor moved onto plain text";
    EXPECT_FALSE(box->ItalicAction()->isChecked());
    // The default font gives "plain" its 10 points.
    EXPECT_EQ(box->CurrentFontSize(), 10);

    Select(*box, 8, 1);  // inside "strong"
    std::unique_ptr<QMenu> menu(box->CreateEditMenu());
    EXPECT_TRUE(MenuEntry(*menu, "&Bold")->isChecked());
    QMenu* sizes = MenuEntry(*menu, "Font &Size")->menu();
    EXPECT_TRUE(MenuEntry(*sizes, "18")->isChecked());
    EXPECT_FALSE(MenuEntry(*sizes, "10")->isChecked());

    // Each entry is reached by its own letter.
    std::set<QChar> letters;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const qsizetype amp = action->text().indexOf('&');
        ASSERT_GE(amp, 0) << action->text().toStdString() << " has no letter";
        EXPECT_TRUE(letters.insert(action->text().at(amp + 1).toLower()).second)
            << action->text().toStdString() << " shares its letter";
    }

    // A read-only box offers no format that it would not apply.
    box->setReadOnly(true);
    menu.reset(box->CreateEditMenu());
    EXPECT_FALSE(MenuEntry(*menu, "&Bold")->isEnabled());
    EXPECT_FALSE(MenuEntry(*menu, "Font &Size")->isEnabled());
    EXPECT_FALSE(MenuEntry(*menu, "Text Colou&r...")->isEnabled());
}

// "Ёлка" is four characters, so index 3 is its last one. After green is applied, a cancelled
// dialog must open on green and leave that colour in place.
TEST(RichEditFormats, TheColourDialogStartsAtTheColourAtTheCursorAndCancelChangesNothing)
{
    auto box = Box();
    box->insertPlainText("Ёлка");
    box->selectAll();
    Colour(RGB(0x00, 0x80, 0x00))(*box);
    EXPECT_EQ(CharFormats(*box->document()).at(0).colour, "#008000");

    ScriptedColourDialog dialog;
    dialog.Cancel();
    box->ChooseTextColour();
    ASSERT_EQ(dialog.StartingColours().size(), 1u);
    EXPECT_EQ(dialog.StartingColours()[0], RGB(0x00, 0x80, 0x00));
    EXPECT_EQ(CharFormats(*box->document()).at(3).colour, "#008000");
}

// ---- Paste ------------------------------------------------------------------------------------

TEST(RichEditFormats, PastedFormattedTextKeepsWhatADescriptionCanKeep)
{
    // Each run shown as text{formats}: b, i, u, the size in points, the colour when one is set.
    auto describe = [](const QTextDocument& document) {
        // Each run is written as text{formats}, with paragraphs separated by " / ". Sizes are
        // half-points halved with ".5" added for an odd count (21 gives "10.5", 20 gives "10"). A
        // colour is printed only when textColour is not negative, as six hex digits.
        std::string out;
        const RtfDocument model = RtfModelOfDocument(document);
        for (size_t p = 0; p < model.paragraphs.size(); ++p) {
            if (p > 0)
                out += " / ";
            for (const RtfRun& run : model.paragraphs[p].runs) {
                out += run.text + "{";
                out += std::string(run.bold ? "b" : "") + (run.italic ? "i" : "") +
                       (run.underline ? "u" : "") + std::to_string(run.halfPoints / 2) +
                       (run.halfPoints % 2 ? ".5" : "");
                if (run.textColour >= 0)
                    out += QString(" #%1").arg(run.textColour, 6, 16, QChar('0')).toStdString();
                out += "}";
            }
        }
        return out;
    };
    struct Case {
        const char* why;
        const char* type;
        QByteArray data;
        std::string shown;
    };
    const Case cases[] = {
        {"HTML from a browser: bold, italic, underline", "text/html",
         "<html><body><!--StartFragment-->Pu <b>erh</b> <i>aged</i> <u>cake</u>"
         "<!--EndFragment--></body></html>",
         "Pu {10}erh{b10} {10}aged{i10} {10}cake{u10}"},
        {"HTML sizes in points and in pixels (16px is 12pt), colours by name and number",
         "text/html",
         "<span style=\"font-size:14pt\">big</span><span style=\"font-size:16px\">px</span>"
         "<span style=\"color:#800000\">dark</span><font color=\"blue\">blue</font>",
         "big{14}px{12}dark{10 #800000}blue{10 #0000ff}"},
        {"HTML sizes relative to the default: <font size>, <small>, a heading", "text/html",
         "<font size=\"5\">large</font><small>small</small><h1>Title</h1>",
         "large{15}small{8} / Title{b20}"},
        {"HTML pictures are dropped and table cells keep their text", "text/html",
         "<p>before<img src=\"data:image/png;base64,AAAA\">after</p>"
         "<table><tr><td>龙井</td><td><b>Ёлка</b></td></tr></table>",
         "beforeafter{10} / 龙井{10} / Ёлка{b10}"},
        {"rich text format from a word processor, under text/rtf", "text/rtf",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}{\\colortbl;\\red0\\green128\\blue0;}"
         "\\f0\\fs20 Tea {\\b\\fs28 bold} {\\cf1\\i green}\\par second\\par}",
         "Tea {10}bold{b14} {10}green{i10 #008000} / second{10}"},
        {"the same under application/rtf, pictures and tables reduced to their text",
         "application/rtf",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs20 A{\\pict\\pngblip 89504e47}B"
         "\\par\\trowd\\cellx1000\\cellx2000 {\\ul x}\\cell y\\cell\\row}",
         "AB{10} / x{u10}\ty\t{10}"},
    };
    for (const Case& c : cases) {
        auto box = Box();
        // Allocated with new because the clipboard takes ownership of the mime data passed to
        // setMimeData.
        auto* data = new QMimeData;
        data->setData(c.type, c.data);
        if (QString(c.type) == "text/html")
            data->setHtml(QString::fromUtf8(c.data));
        QApplication::clipboard()->setMimeData(data);
        // canPaste must accept the type first, so a refused format fails here and not as a
        // mismatched description.
        ASSERT_TRUE(box->canPaste()) << c.why;
        box->paste();
        EXPECT_EQ(describe(*box->document()), c.shown) << c.why;
    }
}

TEST(RichEditFormats, PasteReplacesTheSelectionAndPlainTextTakesTheTypingFormat)
{
    auto box = Box();
    box->insertPlainText("one two three");
    // Positions 4 to 6 are "two". After the paste, index 4 is the bold "2" and index 6 is the 't'
    // of "three", which must stay plain.
    Select(*box, 4, 3);
    auto* rtf = new QMimeData;
    rtf->setData("text/rtf", "{\\rtf1\\ansi {\\b 2}\\par}");
    QApplication::clipboard()->setMimeData(rtf);
    box->paste();
    EXPECT_EQ(box->toPlainText(), "one 2 three") << "one paragraph pasted adds no line";
    EXPECT_TRUE(CharFormats(*box->document()).at(4).bold);
    EXPECT_FALSE(CharFormats(*box->document()).at(6).bold);

    auto* plain = new QMimeData;
    plain->setText("!");
    QApplication::clipboard()->setMimeData(plain);
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box.get(), Qt::Key_I, Qt::ControlModifier);
    box->paste();
    EXPECT_EQ(box->toPlainText(), "one 2 three!");
    EXPECT_TRUE(CharFormats(*box->document()).back().italic);

    // A picture alone is nothing a description can keep.
    auto* picture = new QMimeData;
    // The clipboard holds an image only, with no text or rich text, so canPaste must refuse it and
    // paste must leave the text as it was.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture->setImageData(image);
    QApplication::clipboard()->setMimeData(picture);
    EXPECT_FALSE(box->canPaste());
    box->paste();
    EXPECT_EQ(box->toPlainText(), "one 2 three!");
}

// ---- Round trip -------------------------------------------------------------------------------

TEST(RichEditFormats, WhatTheBoxMakesIsSavedAndReadBackWithEveryCharactersFormat)
{
    struct Span {
        int start;
        int length;
        Command command;
    };
    struct Case {
        const char* why;
        QString text;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"one bold word among plain ones", "tea is good", {{4, 2, kBold}}},
        {"an italic and underlined run",
         "Lóng Jǐng green",
         {{5, 10, kItalic}, {5, 10, kUnderline}}},
        {"sizes from the menu and a half-point size",
         "small mid big huge",
         {{0, 5, Size(8)}, {6, 3, HalfPointSize(10.5)}, {10, 3, Size(24)}, {14, 4, Size(72)}}},
        {"colours, black set apart from the automatic colour",
         "red green black auto",
         {{0, 3, Colour(RGB(0xFF, 0, 0))},
          {4, 5, Colour(RGB(0, 0x80, 0))},
          {10, 5, Colour(RGB(0, 0, 0))}}},
        {"text outside code page 1252 with formats of its own",
         "龙井 and Ёлка Ωμέγα 🍵",
         {{0, 2, kBold},
          {0, 2, Size(14)},
          {7, 4, Colour(RGB(0, 0, 0xFF))},
          {12, 5, kItalic},
          {18, 2, kUnderline}}},
        {"paragraphs, a format across a paragraph end",
         "first line\nsecond\n\nfourth",
         {{6, 11, kBold}, {11, 6, Size(16)}, {19, 6, Colour(RGB(0x80, 0, 0x80))}}},
        {"every format stacked on one run",
         "all of it",
         {{0, 9, kBold},
          {0, 9, kItalic},
          {0, 9, kUnderline},
          {0, 9, Size(20)},
          {4, 2, Colour(RGB(0x12, 0x34, 0x56))}}},
    };
    // For each case: build the text, apply the spans in order, save, check the saved bytes, read
    // them into a fresh box, then compare per character.
    for (const Case& c : cases) {
        auto made = Box();
        made->insertPlainText(c.text);
        for (const Span& span : c.spans) {
            // Spans count UTF-16 units and paragraph ends. In "first line\nsecond\n\nfourth", {6,
            // 11} covers "line\nsecond" across a paragraph end, and in the CJK case {18, 2} is the
            // two units of the final emoji.
            Select(*made, span.start, span.length);
            span.command(*made);
        }
        const std::string rtf = DocumentToRtf(*made->document());
        // Every byte must be below 0x80, so characters outside code page 1252 have to be escaped
        // in the saved text.
        EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char b) { return (b & 0x80) == 0; }))
            << c.why << ": the saved text is 7-bit\n"
            << rtf;

        auto read = Box();
        SetDocumentRtf(*read->document(), rtf);
        // Both sides go through CharFormats, so defaults are resolved the same way and an unset
        // size or colour compares like for like.
        const std::vector<CharFormat> expected = CharFormats(*made->document());
        const std::vector<CharFormat> got = CharFormats(*read->document());
        EXPECT_EQ(read->toPlainText(), c.text) << c.why;
        // The sizes must match before the indexed loop, which reads got[i] and expected[i] side by
        // side.
        ASSERT_EQ(got.size(), expected.size()) << c.why << "\n" << rtf;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], expected[i]) << c.why << ", character " << i << "\n" << rtf;
    }
}
