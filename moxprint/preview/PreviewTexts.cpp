/*
 * Serves the preview's user-visible strings: a numbered English table looked up by number, a
 * mapping from locale name to language index, and the fixed texts of the usage and information
 * dialogs.
 */
#include "moxprint/preview/PreviewTexts.h"

#include <QStringList>

namespace {

// One table row: a MoxText number and its Latin-1 text.
struct NumberedText {
    int number;
    const char* text;
};

constexpr NumberedText kEnglish[] = {
    {101, "Print the Document"},
    {102, "Set Scale 1:1"},
    {103, "Show Full Page"},
    {104, "Zoom in"},
    {105, "Zoom out"},
    {106, "Go to First Page"},
    {107, "Go to Previous Page"},
    {108, "Go to Next Page"},
    {109, "Go to Last Page"},
    {110, "Help on Control"},
    {111, "Program Information"},
    {112, "Close Preview"},
    {113, "Show / Hide Grid"},
    {114, "enter page# with mouse-click"},
    {115, "Zoom Factor"},
    {116, "Status"},
    {117, "Ready"},
    {118, "eMail"},
    {16306, "Copy %u of %u"},
    {16307, "Page %u of %u"},
    {16308, "Band %u"},
    {16309, "Error:"},
    {16310, "Warning:"},
};

}  // namespace

QString UiText(int number, int language)
{
    (void)language;  // the other languages' tables are not written yet: English for all
    // Linear search by number; a number not in the table yields an empty string.
    for (const NumberedText& entry : kEnglish)
        if (entry.number == number)
            return QString::fromLatin1(entry.text);
    return {};
}

int LanguageOfLocale(const QString& localeName)
{
    // Each row holds up to three prefixes; unused slots are null and skipped.
    static const char* const kPrefixes[][3] = {{"de", nullptr, nullptr}, {"fr", nullptr, nullptr},
                                               {"nl", nullptr, nullptr}, {"es", nullptr, nullptr},
                                               {"da", nullptr, nullptr}, {"sv", nullptr, nullptr},
                                               {"fi", nullptr, nullptr}, {"it", nullptr, nullptr},
                                               {"nb", "nn", "no"},       {"pt", nullptr, nullptr}};
    // Rows are tried in order, and the first prefix the name starts with returns the row index
    // plus 1. "de_DE" gives 1, "nn_NO" gives 9 and "en_US" gives 0. The comparison is
    // case-sensitive.
    for (int i = 0; i < 10; ++i)
        for (const char* prefix : kPrefixes[i])
            if (prefix && localeName.startsWith(QLatin1String(prefix)))
                return i + 1;
    return 0;
}

QString UsageText()
{
    // One fixed block: a tab separates each key from its action, and entries are indented two
    // spaces under their heading.
    return QStringLiteral("Keys\n"
                          "  Arrow keys\tscroll the page (Ctrl: by a part)\n"
                          "  Home / End\ttop / bottom of the page\n"
                          "  Page Up / Page Down\tprevious / next page\n"
                          "  Ctrl+Page Up / Ctrl+Page Down\tfirst / last page\n"
                          "  Insert / Delete\tzoom in / zoom out\n"
                          "  Ctrl+Insert / Ctrl+Delete\tscale 1:1 / full page\n"
                          "  Enter\tenter a page number\n"
                          "  G\tshow or hide the grid\n"
                          "  F2\tprint     F3\tmail     F1\tthis help     I\tprogram information\n"
                          "\n"
                          "Mouse\n"
                          "  Left click\tzoom in\n"
                          "  Right click\tzoom out\n"
                          "  Wheel\tscroll; with Ctrl: zoom\n"
                          "  Click on the page number\tenter a page number");
}

// Both bytes print in decimal without padding, so a low byte of 5 reads "x.5", not "x.05".
QString InformationText(int version)
{
    // The version number holds the major version in its high byte: 788 = 0x314 is 3.20.
    return QStringLiteral("moxprint print engine\nVersion %1.%2")
        .arg(version >> 8)
        .arg(version & 0xFF);
}
