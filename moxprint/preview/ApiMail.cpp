// Exported functions of the Mail family: the document's mail settings and the sending of the
// document as a report file attachment.
#include "moxprint/core/ApiGuard.h"
#include "moxprint/preview/MailSender.h"

#include <cstring>

namespace {

// A null text empties the field, so passing null clears a subject, text or sender that was set
// before.
void SetOrRemove(std::string& field, const char* text) { field = text ? text : ""; }

// Null, empty, or a path ending in a slash or backslash stands for the document itself rather than
// an existing file. For example, "out/" gives true and "out/a.pdf" gives false.
bool StandsForTheDocument(const char* path)
{
    if (!path || !*path)
        return true;
    // The path is not empty here, so the index strlen - 1 is at least 0.
    const char last = path[std::strlen(path) - 1];
    return last == '/' || last == '\\';
}

}  // namespace

extern "C" {

int MoxIsMAPIInstalled(HMOXDOC doc)
{
    // When the mail command is available, returns 1 without touching the document; otherwise
    // records MOX_ERROR_NO_MAIL on it.
    if (MailCommandAvailable())
        return 1;
    MoxCall(doc, [](MoxDocument& d) { d.lastError = MOX_ERROR_NO_MAIL; });
    return 0;
}

int MoxMailDoc(HMOXDOC doc)
{
    return MoxFallibleCall(doc, 0, [](MoxDocument& d) { return SendDocumentByMail(d) ? 1 : 0; });
}

void MoxSetMailWithDialog(HMOXDOC doc, int on)
{
    MoxCall(doc, [&](MoxDocument& d) { d.mail.withDialog = on; });
}

void MoxSetMailSubject(HMOXDOC doc, const char* text)
{
    MoxCall(doc, [&](MoxDocument& d) { SetOrRemove(d.mail.subject, text); });
}

void MoxSetMailText(HMOXDOC doc, const char* text)
{
    MoxCall(doc, [&](MoxDocument& d) { SetOrRemove(d.mail.text, text); });
}

void MoxSetMailSender(HMOXDOC doc, const char* text)
{
    MoxCall(doc, [&](MoxDocument& d) { SetOrRemove(d.mail.sender, text); });
}

// A null or empty address is dropped before the document is reached. Duplicates are not checked,
// so adding an address twice lists it twice.
void MoxAddMailReceiver(HMOXDOC doc, const char* address, int recipientClass)
{
    if (!address || !*address)
        return;
    MoxCall(doc, [&](MoxDocument& d) { d.mail.receivers.push_back({address, recipientClass}); });
}

void MoxClearMailReceivers(HMOXDOC doc)
{
    MoxCall(doc, [](MoxDocument& d) { d.mail.receivers.clear(); });
}

void MoxAddMailAttachment(HMOXDOC doc, const char* path, const char* name)
{
    MoxCall(doc, [&](MoxDocument& d) {
        if (StandsForTheDocument(path)) {
            // Later requests for the document are ignored even when they give another folder or
            // name.
            if (d.mail.documentAttached)
                return;  // the document goes once only
            d.mail.documentAttached = true;
            std::string folder = path ? path : "";
            // Only the final backslash becomes a slash, so "C:\\out\\" is stored as "C:\\out/".
            if (!folder.empty() && folder.back() == '\\')
                folder.back() = '/';
            d.mail.attachments.push_back({folder, name ? name : ""});
            return;
        }
        d.mail.attachments.push_back({path, name ? name : ""});
    });
}

void MoxClearMailAttachments(HMOXDOC doc)
{
    MoxCall(doc, [](MoxDocument& d) {
        d.mail.attachments.clear();
        // Resetting the flag lets the document be attached again after a clear.
        d.mail.documentAttached = false;
    });
}

}  // extern "C"
