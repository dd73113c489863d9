// The bridge between item descriptions (rich text format, read and written by store/RtfReader and
// store/RtfWriter) and the QTextDocument that the description editors show. A document goes
// through the same model either way, so what the editor shows is what the reader reads.
#pragma once

#include "store/RtfDocument.h"

#include <string>
#include <string_view>

class QTextDocument;

// The model of what `document` holds: each block a paragraph, each fragment a run with its
// resolved font (the document's default font fills what a fragment leaves unset), soft line
// breaks as '\n'.
RtfDocument RtfModelOfDocument(const QTextDocument& document);

// Replaces the content of `document` with `model`. A run without font or size keeps the
// document's default; text colours and backgrounds apply only where the run gives one.
void FillDocumentFromRtfModel(QTextDocument& document, const RtfDocument& model);

// Rich text of `document` and back: the conveniences the description editors use.
std::string DocumentToRtf(const QTextDocument& document);
void SetDocumentRtf(QTextDocument& document, std::string_view rtf);
