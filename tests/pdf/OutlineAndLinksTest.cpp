// Bookmarks (the outline), page destinations, link rectangles and web links: the dictionaries
// the writer produces, and the outline as a PDF reader sees it.
#include "pdf/DocPDF.h"
#include "tests/support/PdfFileChecks.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

// The outline read back by qpdf: title, page (from 1) and the children of each item.
std::string OutlineAsReadBack(const std::string& path)
{
    // qpdf reports only the outline as JSON, which is parsed into a tree of items.
    const ToolRun run =
        RunTool("qpdf", {"--json", "--json-key=outlines", QString::fromStdString(path)});
    const QJsonArray items = QJsonDocument::fromJson(QByteArray::fromStdString(run.output))
                                 .object()["outlines"]
                                 .toArray();
    // The lambda is a std::function so it can call itself for each level of kids, giving "[title
    // pN children]" per item.
    std::function<std::string(const QJsonArray&)> describe = [&](const QJsonArray& level) {
        std::string text;
        for (const QJsonValue& value : level) {
            const QJsonObject item = value.toObject();
            // toInt gives 0 when qpdf reports no page, as for an item whose action is a web link.
            text += "[" + item["title"].toString().toStdString() + " p" +
                    std::to_string(item["destpageposfrom1"].toInt());
            if (!item["kids"].toArray().isEmpty())
                text += " " + describe(item["kids"].toArray());
            text += "]";
        }
        return text;
    };
    return describe(items);
}

}  // namespace

TEST(PdfOutline, ItemsAreChainedToTheirParentAndSiblingsAndCounted)
{
    TempFolder folder;
    CDocPDF document;
    IPagePDF* page = document.GetPages()->AddPage(612, 792);  // 6
    IBookmarkPDF* root = document.CreateBookmark();           // 7
    // A second CreateBookmark returns the same root and draws no new object number.
    EXPECT_EQ(document.CreateBookmark(), root) << "one outline root per document";
    // Each page item makes its action before the item itself: action 8, then item 9.
    root->AddChild("One", page, 0, 792, 0.0f, 0x0000FF, 2);                   // action 8, item 9
    IBookmarkPDF* two = root->AddChild("Two", page->GetDestination(), 0, 0);  // 10, 11
    two->AddChild("Two.1", page, 10, 500, 1.5f, 0xFF0000, 1);                 // 12, 13
    // A web link as target: its action is 14 and the item 15; qpdf reports no page for it.
    root->AddChild("Three", document.CreateHLink("https://example.org/"), 0, 0);  // 14, 15
    const std::string file = SaveAndCheck(document, folder);

    EXPECT_TRUE(Contains(ObjectText(file, 1), "/Outlines 7 0 R\r\n"));
    // Count 4 takes in One, Two, Two.1 and Three, because every item is open.
    EXPECT_EQ(ObjectText(file, 7),
              "7 0 obj\r\n<<\r\n/Count 4\r\n/First 9 0 R\r\n/Last 15 0 R\r\n/Type /Outlines\r\n"
              ">>\r\nendobj\r\n")
        << "every item is open, so the root counts all four";
    // Color 0x0000FF comes out as [1 0 0], and 0xFF0000 as [0 0 1] for Two.1, so the low byte is
    // read as red.
    EXPECT_EQ(ObjectText(file, 9),
              "9 0 obj\r\n<<\r\n/A 8 0 R\r\n/C [ 1.000000 0.000000 0.000000 ]\r\n/Count 0\r\n"
              "/F 2\r\n/Next 11 0 R\r\n/Parent 7 0 R\r\n/Title (One)\r\n>>\r\nendobj\r\n");
    // Two counts its one child, chains to its siblings by Prev and Next, and names Two.1 as both
    // First and Last.
    EXPECT_EQ(ObjectText(file, 11),
              "11 0 obj\r\n<<\r\n/A 10 0 R\r\n/C [ 0.000000 0.000000 0.000000 ]\r\n/Count 1\r\n"
              "/F 0\r\n/First 13 0 R\r\n/Last 13 0 R\r\n/Next 15 0 R\r\n/Parent 7 0 R\r\n"
              "/Prev 9 0 R\r\n/Title (Two)\r\n>>\r\nendobj\r\n");
    EXPECT_TRUE(Contains(ObjectText(file, 13),
                         "/C [ 0.000000 0.000000 1.000000 ]\r\n/Count 0\r\n/F 1\r\n"));
    EXPECT_TRUE(Contains(ObjectText(file, 13), "/Parent 11 0 R\r\n"));
    // Three is the last sibling, so it has no /Next.
    EXPECT_FALSE(Contains(ObjectText(file, 15), "/Next"));
    // The page target writes left 0, top 792 and zoom 0 as a /XYZ destination.
    EXPECT_EQ(ObjectText(file, 8),
              "8 0 obj\r\n<<\r\n/D [ 6 0 R /XYZ 0 792 0.000000 ]\r\n/S /GoTo\r\n/Type /Action\r\n"
              ">>\r\nendobj\r\n");
    EXPECT_TRUE(Contains(ObjectText(file, 12), "/D [ 6 0 R /XYZ 10 500 1.500000 ]\r\n"));

    EXPECT_EQ(OutlineAsReadBack(folder.Path("out.pdf")), "[One p1][Two p1 [Two.1 p1]][Three p0]");
}

TEST(PdfOutline, TitlesWithAccentsAndTypographicMarksReadBackUnchanged)
{
    TempFolder folder;
    CDocPDF document;
    IPagePDF* page = document.GetPages()->AddPage(612, 792);
    const std::string title = "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9C"
                              "M\xC3\xBC"
                              "ller\xE2\x80\x9D 5 \xE2\x82\xAC";
    document.CreateBookmark()->AddChild(title.c_str(), page, 0, 792, 0.0f, 0, 0);
    SaveAndCheck(document, folder);
    EXPECT_EQ(OutlineAsReadBack(folder.Path("out.pdf")), "[" + title + " p1]");
}

TEST(PdfOutline, AnItemWithoutATargetHasNoAction)
{
    TempFolder folder;
    CDocPDF document;
    document.GetPages()->AddPage(612, 792);
    IBookmarkPDF* root = document.CreateBookmark();
    // A null page makes no item and returns null; a null destination below still makes an item,
    // with no action.
    EXPECT_EQ(root->AddChild("Nowhere", static_cast<IPagePDF*>(nullptr), 0, 0, 0.0f, 0, 0),
              nullptr);
    ASSERT_NE(root->AddChild("Heading", static_cast<IDestLinkPDF*>(nullptr), 0, 0), nullptr);
    const std::string file = SaveAndCheck(document, folder);
    // Heading is object 8 after the root (7), so the null-page call drew no number.
    EXPECT_FALSE(Contains(ObjectText(file, 8), "/A "));
    EXPECT_TRUE(Contains(ObjectText(file, 8), "/Title (Heading)"));
}

TEST(PdfLinks, APageDestinationShowsTheTopOfThePageAndIsMadeOnce)
{
    TempFolder folder;
    CDocPDF document;
    IPagePDF* page = document.GetPages()->AddPage(300, 500);
    IDestLinkPDF* destination = page->GetDestination();
    // GetDestination gives the same object each time it is called, so only one go-to action
    // exists.
    EXPECT_EQ(page->GetDestination(), destination);
    const std::string file = SaveAndCheck(document, folder);
    // The top of a page is its height (500), not its width.
    EXPECT_EQ(ObjectText(file, 7),
              "7 0 obj\r\n<<\r\n/D [ 6 0 R /XYZ 0 500 0.000000 ]\r\n/S /GoTo\r\n/Type /Action\r\n"
              ">>\r\nendobj\r\n");
    EXPECT_EQ(ObjectText(file, 8), "") << "no second destination";
}

TEST(PdfLinks, ALinkedRectangleGetsAnAnnotationOverIt)
{
    TempFolder folder;
    CDocPDF document;
    IPagePDF* first = document.GetPages()->AddPage(612, 792);                     // 6
    IPagePDF* second = document.GetPages()->AddPage(612, 792);                    // 7
    IDestLinkPDF* web = document.CreateHLink("https://example.org/caf\xC3\xA9");  // 8
    // Width 92 and height 20 from (53, 100) give the box [53 100 145 120].
    first->DrawRect(0, 0xFFFFFF, 53, 100, 92, 20, web);                           // 9, 10, link 11
    // The RectPDF overload writes its four numbers unchanged as the box [10 10 30 40].
    first->DrawRect(0, 0xFFFFFF, RectPDF{10, 10, 30, 40},
                    second->GetDestination());  // action 12; 13, 14, link 15
    const std::string file = SaveAndCheck(document, folder);

    // Page 6 lists both link annotations in drawing order.
    EXPECT_TRUE(Contains(ObjectText(file, 6), "/Annots [ 11 0 R 15 0 R ]\r\n"));
    EXPECT_EQ(
        ObjectText(file, 11),
        "11 0 obj\r\n<<\r\n/A 8 0 R\r\n/Border [ 0 0 0 ]\r\n/H /N\r\n/Rect [ 53 100 145 120 ]\r\n"
        "/Subtype /Link\r\n/Type /Annot\r\n>>\r\nendobj\r\n");
    EXPECT_TRUE(Contains(ObjectText(file, 15), "/A 12 0 R\r\n"));
    EXPECT_TRUE(Contains(ObjectText(file, 15), "/Rect [ 10 10 30 40 ]\r\n"));
    EXPECT_TRUE(Contains(ObjectText(file, 12), "/D [ 7 0 R /XYZ 0 792 0.000000 ]"));
    // The é of the address is written as its UTF-8 bytes in percent form, %C3%A9.
    EXPECT_EQ(
        ObjectText(file, 8),
        "8 0 obj\r\n<<\r\n/S /URI\r\n/Type /Action\r\n/URI (https://example.org/caf%C3%A9)\r\n"
        ">>\r\nendobj\r\n");
    // The go-to action is written after the page it shows, the web link after everything.
    EXPECT_LT(file.find("7 0 obj\r\n"), file.find("12 0 obj\r\n"));
    EXPECT_GT(file.find("8 0 obj\r\n"), file.find("5 0 obj\r\n"));
}

TEST(PdfLinks, ObjectsOfAnotherDocumentAreNeverReferenced)
{
    CDocPDF other;
    IPagePDF* otherPage = other.GetPages()->AddPage(612, 792);
    IStringPDF* otherRun = other.CreateString(tpStandartFont::Courier, 12, 0, "elsewhere", 0, 0);

    TempFolder folder;
    CDocPDF document;
    IPagePDF* page = document.GetPages()->AddPage(612, 792);  // 6
    // This string run belongs to the other document, so this page writes nothing for it.
    page->AddString(otherRun);
    // A destination of the other document still draws the rectangle but gives no annotation.
    page->DrawRect(0, 0, 0, 0, 10, 10, otherPage->GetDestination());  // 7, 8
    IBookmarkPDF* root = document.CreateBookmark();                   // 9
    // A page of the other document is refused, like a null page.
    EXPECT_EQ(root->AddChild("Other page", otherPage, 0, 0, 0.0f, 0, 0), nullptr);
    root->AddChild("Other destination", other.CreateHLink("https://example.org/"), 0, 0);  // 10
    const std::string file = SaveAndCheck(document, folder);

    // Only the rectangle's content object is listed; the other document's string adds neither
    // content nor a font resource.
    EXPECT_TRUE(Contains(ObjectText(file, 6), "/Contents [ 7 0 R ]\r\n")) << "only the rectangle";
    EXPECT_FALSE(Contains(ObjectText(file, 6), "/Annots"));
    EXPECT_FALSE(Contains(ObjectText(file, 6), "/Font"));
    EXPECT_FALSE(Contains(ObjectText(file, 10), "/A "));
    // The cross-reference table read back finds no faults, so no object of the other document was
    // left referenced.
    EXPECT_TRUE(ReadXref(file).faults.empty());
}
