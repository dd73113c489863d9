// The texts of the preview and printing windows by number, as a string table in languages:
// the number asked for is the base number plus 1000 x the language index. Only the English
// table exists; every other language shows the English texts.
#pragma once

#include <QString>

enum MoxText : int {
    TextPrint = 101,
    TextScale11 = 102,
    TextFullPage = 103,
    TextZoomIn = 104,
    TextZoomOut = 105,
    TextFirstPage = 106,
    TextPreviousPage = 107,
    TextNextPage = 108,
    TextLastPage = 109,
    TextHelp = 110,
    TextInformation = 111,
    TextClose = 112,
    TextGrid = 113,
    TextPageEntry = 114,
    TextZoomFactor = 115,
    TextStatus = 116,
    TextReady = 117,
    TextMail = 118,
    TextCopyOf = 16306,
    TextPageOf = 16307,
    TextBand = 16308,
    TextError = 16309,
    TextWarning = 16310,
};

constexpr int kLanguageCount = 11;

// The text `number` in language `language` (English when that language has none).
QString UiText(int number, int language);
// The language index of the user's locale: "de" 1, "fr" 2, "nl" 3, "es" 4, "da" 5, "sv" 6,
// "fi" 7, "it" 8, "nb"/"nn"/"no" 9, "pt" 10, anything else 0.
int LanguageOfLocale(const QString& localeName);

// The "Usage" dialog's summary of the keys and the mouse.
QString UsageText();
// The information dialog's text with the version "%d.%d" (3.20 for 788).
QString InformationText(int version);
