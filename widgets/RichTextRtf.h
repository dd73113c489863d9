// The bridge between item descriptions (rich text format, read and written by store/RtfReader and
// store/RtfWriter) and the QTextDocument that the description editors show. A document goes
// through the same model either way, so what the editor shows is what the reader reads.
#pragma once

#include "store/RtfDocument.h"

#include <optional>
#include <string>
#include <string_view>

class QFont;
class QMimeData;
class QTextCursor;
class QTextDocument;

// The model of what `document` holds: each block a paragraph, each fragment a run with its
// resolved font (the document's default font fills what a fragment leaves unset), soft line
// breaks as '\n'.
RtfDocument RtfModelOfDocument(const QTextDocument& document);

// Replaces the content of `document` with `model`. A run without font or size keeps the
// document's default; text colours and backgrounds apply only where the run gives one.
void FillDocumentFromRtfModel(QTextDocument& document, const RtfDocument& model);

// Inserts `model` at `cursor`, replacing its selection: the first paragraph's runs join the
// cursor's paragraph, every further paragraph starts a new one with its alignment. The cursor
// ends after the inserted text.
void InsertRtfModel(QTextCursor& cursor, const RtfDocument& model);

// The formatted text that another program put on the clipboard (or dropped), as the model the
// description is saved from: rich text format ("text/rtf", "application/rtf") when there is
// some, else HTML ("text/html"), read with `defaultFont` for what it leaves unset. Only what a
// description keeps survives: pictures are dropped and table cells become paragraphs of their
// text. Nothing when `data` holds neither format.
std::optional<RtfDocument> FormattedTextOf(const QMimeData& data, const QFont& defaultFont);
// Whether `data` holds one of those formats (cheap: nothing is read).
bool HoldsFormattedText(const QMimeData& data);

// Rich text of `document` and back: the conveniences the description editors use.
std::string DocumentToRtf(const QTextDocument& document);
void SetDocumentRtf(QTextDocument& document, std::string_view rtf);
