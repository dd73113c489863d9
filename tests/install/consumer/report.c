/* A program of another project that uses the installed moxprint: it writes a one-page report
 * file and reads it back. It is built against the installed tree only (pkg-config or the CMake
 * package), so it proves that the header, the library and both descriptions are complete.
 * Usage: report OUT.mox; prints "moxprint VERSION: N page(s)" and exits 0 when all went well. */
#include <moxprint.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: report OUT.mox\n");
        return 2;
    }
    HMOXDOC doc = MoxOpenDoc(NULL, "Installed engine", 0);
    if (!doc || MoxPrint(doc, 200, 200, "Printed by a program of its own") == 0 ||
        MoxWriteDoc(doc, argv[1]) == 0) {
        fprintf(stderr, "report: cannot write %s (error %d)\n", argv[1], MoxGetLastError(doc));
        return 1;
    }
    MoxCloseDoc(doc);

    HMOXDOC stored = MoxOpenDoc(NULL, "Read back", 0);
    const int read = stored && MoxReadDoc(stored, argv[1]);
    if (!read) {
        fprintf(stderr, "report: cannot read %s back (error %d)\n", argv[1],
                MoxGetLastError(stored));
        return 1;
    }
    printf("moxprint %d: %d page(s)\n", MoxGetVersion(stored), MoxGetPageCount(stored));
    MoxCloseDoc(stored);
    return 0;
}
