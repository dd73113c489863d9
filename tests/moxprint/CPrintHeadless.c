/* A plain C host without any Qt application makes a two-page document, writes it as a report
 * file, and has the program print it headless into a PDF file; the PDF holds the pages and the
 * texts. Arguments: the Tavrin program, a scratch folder. */
#include "moxprint.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Counts the failed CHECKs instead of stopping at the first one, so every check runs and main
   returns 1 if any failed. */
static int g_failures = 0;

/* The do/while (0) makes the macro one statement, so it stays correct after an unbraced if;
   #condition prints the failed expression as written. */
#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);          \
            ++g_failures;                                                                          \
        }                                                                                          \
    } while (0)

/* The first line of a command's output, or "" */
static void FirstOutputLine(const char* command, char* line, size_t size)
{
    FILE* pipe = popen(command, "r");
    /* The line is cleared before the pipe is checked, so callers see an empty string both when
       popen fails and when the command prints nothing. */
    line[0] = '\0';
    if (!pipe)
        return;
    /* fgets keeps the newline, so callers compare with strncmp over the expected length only, e.g.
       13 characters for "Mineral stock". */
    if (!fgets(line, (int)size, pipe))
        line[0] = '\0';
    pclose(pipe);
}

static int CommandOutputHas(const char* command, const char* wanted)
{
    char line[512];
    int found = 0;
    FILE* pipe = popen(command, "r");
    if (!pipe)
        return 0;
    /* Every line is read up to the end of the output rather than stopping at the first match, so
       the command runs to completion before pclose. */
    while (fgets(line, sizeof line, pipe))
        if (strstr(line, wanted))
            found = 1;
    pclose(pipe);
    return found;
}

int main(int argc, char** argv)
{
    char report[1024], pdf[1024], command[4096], line[512];
    HMOXDOC doc;
    if (argc != 3) {
        fprintf(stderr, "usage: %s TAVRIN FOLDER\n", argv[0]);
        return 2;
    }
    /* Both paths are removed before the run, so a report or PDF left by an earlier run cannot pass
       the checks; a failed remove is ignored. */
    snprintf(report, sizeof report, "%s/c-host-report.mox", argv[2]);
    snprintf(pdf, sizeof pdf, "%s/c-host-report.pdf", argv[2]);
    remove(report);
    remove(pdf);

    doc = MoxOpenDoc(NULL, "C host report", 0);
    CHECK(doc != NULL);
    /* Without a window system, preview and print return 0, record MOX_ERROR_NO_WINDOWS as the last
       error, and the document has no window handle. */
    CHECK(MoxPreviewDoc(doc, NULL, MOX_SHOW_NORMAL) == 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_NO_WINDOWS);
    CHECK(MoxGetWindowHandle(doc) == NULL);
    CHECK(MoxPrintDoc(doc, 0) == 0);
    CHECK(MoxGetLastError(doc) == MOX_ERROR_NO_WINDOWS);
    MoxSetFont(doc, "Arial", 16);
    MoxWrite(doc, 200, 200, 1900, MOX_FREE, "Mineral stock");
    MoxPageBreak(doc);
    /* Only the second page is turned; the pdfinfo check below expects it at 842 x 595 points while
       page 1 keeps its size. */
    MoxSetPageOrientation(doc, 1);
    MoxWrite(doc, 200, 200, 1900, MOX_FREE, "Second page");
    CHECK(MoxWriteDoc(doc, report) == 1);
    CHECK(MoxCloseDoc(doc) == 1);

    /* env -u clears every display variable for the child, so the program finds no window system
       and must print headless into the PDF. */
    snprintf(command, sizeof command,
             "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
             "'%s' --print '%s' --to '%s'",
             argv[1], report, pdf);
    CHECK(system(command) == 0);

    snprintf(command, sizeof command, "pdfinfo '%s'", pdf);
    /* pdfinfo pads its field names with spaces, and the check matches that exact spacing. */
    CHECK(CommandOutputHas(command, "Pages:           2"));
    snprintf(command, sizeof command, "pdfinfo -f 2 -l 2 '%s'", pdf);
    CHECK(CommandOutputHas(command, "842 x 595")); /* A4 landscape */
    snprintf(command, sizeof command, "pdftotext -f 1 -l 1 '%s' -", pdf);
    /* pdftotext writes to standard output because of the "-" argument, and the first line of page
       1 should be the first text written. */
    FirstOutputLine(command, line, sizeof line);
    CHECK(strncmp(line, "Mineral stock", 13) == 0);
    snprintf(command, sizeof command, "pdftotext -f 2 -l 2 '%s' -", pdf);
    FirstOutputLine(command, line, sizeof line);
    CHECK(strncmp(line, "Second page", 11) == 0);

    if (g_failures)
        fprintf(stderr, "%d checks failed\n", g_failures);
    else
        printf("all checks passed\n");
    return g_failures ? 1 : 0;
}
