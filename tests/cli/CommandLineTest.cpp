/*
 * Checks the program's command line in two ways. ParseCommandLine is given argument lists and its
 * action, paths and print fields are compared; the built program is also run through RunTavrin
 * with no display, and its exit status, standard output and standard error are compared. The runs
 * pin down the statuses: 0 for success, 1 for a command that fails and 2 for a usage error. Files
 * are made in TempFolder folders. The environment variables naming the user data folder and the
 * template folder are changed around a run and set back right after it.
 */
#include "cli/CommandLine.h"
#include "moxprint.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(CommandLine, ParsesTheHeadlessCommands)
{
    // Each case gives the arguments without the program name, the expected action, and the
    // expected dataset path, which is empty when the action takes none.
    const struct {
        std::vector<std::string> arguments;
        CommandLine::Action action;
        std::string path;
    } cases[] = {
        {{}, CommandLine::Action::StartGui, ""},
        {{"/data/stock.tvd"}, CommandLine::Action::StartGui, "/data/stock.tvd"},
        {{"--help"}, CommandLine::Action::Help, ""},
        {{"--new", "/tmp/a.tvd"}, CommandLine::Action::NewDataset, "/tmp/a.tvd"},
        {{"--new"}, CommandLine::Action::Invalid, ""},
        {{"--frobnicate"}, CommandLine::Action::Invalid, ""},
        {{"-v"}, CommandLine::Action::Version, ""},
        {{"--sample-path"}, CommandLine::Action::SamplePath, ""},
        {{"--copy", "a.tvd", "postgresql://db/x"}, CommandLine::Action::CopyDataset, "a.tvd"},
        {{"--copy", "a.tvd"}, CommandLine::Action::Invalid, ""},  // no destination
        // A server dataset opens in the window as a file does.
        {{"postgresql://host/stock"}, CommandLine::Action::StartGui, "postgresql://host/stock"},
    };
    // Both the action and the path are checked for every case, and a failure prints the argument
    // list.
    for (const auto& c : cases) {
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.action, c.action) << testing::PrintToString(c.arguments);
        EXPECT_EQ(command.datasetPath, c.path) << testing::PrintToString(c.arguments);
    }
}

TEST(CommandLine, HelpAndVersionRunWithoutADisplay)
{
    const RunResult help = RunTavrin({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    // The help text must name both dataset commands together with the forms of their arguments.
    EXPECT_NE(help.out.find("--new PATH.tvd"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--copy SOURCE DEST"), std::string::npos) << help.out;

    const RunResult version = RunTavrin({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // rfind(prefix, 0) == 0 is a starts-with test: the search may only begin at position 0, so the
    // output must start with the program name and a space.
    EXPECT_EQ(version.out.rfind("Tavrin ", 0), 0u) << version.out;
}

TEST(CommandLine, NewCreatesADatasetOnceAndRefusesAnExistingPath)
{
    TempFolder folder;
    const std::string path = folder.Path("collection.tvd");
    const RunResult first = RunTavrin({"--new", QString::fromStdString(path)});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    const std::string created = ReadWholeFile(path);
    // SQLite database files begin with the header text "SQLite format 3", so this checks that
    // --new wrote a real database.
    EXPECT_EQ(created.rfind("SQLite format 3", 0), 0u);

    // The same path a second time must fail, say that it exists, and leave the first file byte for
    // byte as it was.
    const RunResult second = RunTavrin({"--new", QString::fromStdString(path)});
    EXPECT_NE(second.exitCode, 0);
    EXPECT_NE(second.err.find("already exists"), std::string::npos) << second.err;
    EXPECT_EQ(ReadWholeFile(path), created);
}

TEST(CommandLine, SamplePathMakesTheUsersCopyOnceAndNeverReplacesIt)
{
    TempFolder data;
    // The user data folder is pointed at a temporary folder so the copy lands there. The old value
    // is kept so it can be set back.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.Root()));
    const std::string copy = data.Path("tavrin/sample.tvd");
    // The template folder variable names where the build keeps the shipped sample, and the user's
    // copy must equal it byte for byte.
    const std::string shipped =
        ReadWholeFile(qEnvironmentVariable("TAVRIN_TEMPLATE_DIR").toStdString() + "/sample.tvd");
    ASSERT_FALSE(shipped.empty()) << "the build's template folder holds the sample";

    const RunResult first = RunTavrin({"--sample-path"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // The command prints only the copy's path and a line end.
    EXPECT_EQ(first.out, copy + "\n");
    EXPECT_EQ(ReadWholeFile(copy), shipped);

    // The copy is overwritten before running again, which checks that an existing copy is left as
    // the user changed it.
    data.WriteFile("tavrin/sample.tvd", "the user's changes");
    const RunResult again = RunTavrin({"--sample-path"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, copy + "\n");
    EXPECT_EQ(ReadWholeFile(copy), "the user's changes");

    // An empty template folder and a fresh data folder give neither a copy nor a source. The
    // command must then fail with status 1, print nothing on standard output, and name the folder
    // it searched.
    TempFolder emptyTemplate;
    TempFolder otherData;
    const QByteArray oldTemplate = qgetenv("TAVRIN_TEMPLATE_DIR");
    qputenv("TAVRIN_TEMPLATE_DIR", QByteArray::fromStdString(emptyTemplate.Root()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(otherData.Root()));
    const RunResult none = RunTavrin({"--sample-path"});
    // Both variables are set back right after the run, before any expectation, so later checks and
    // later tests see the original environment.
    qputenv("TAVRIN_TEMPLATE_DIR", oldTemplate);
    qputenv("XDG_DATA_HOME", oldDataHome);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("there is no sample dataset in " + emptyTemplate.Root()),
              std::string::npos)
        << none.err;
}

TEST(CommandLine, UnknownOptionIsAnErrorWithUsage)
{
    const RunResult result = RunTavrin({"--frobnicate"});
    // An unknown option is a usage error with status 2, not the status 1 used for a command that
    // fails.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("unknown option --frobnicate"), std::string::npos) << result.err;
}

TEST(CommandLine, ParsesPrintRequestsAndRefusesContradictions)
{
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        CommandLine::Action action;
    };
    // The accepted forms are the default printer, a named printer, the --print-to form whose
    // second argument is the printer, and output to a file with a page range and copies. The rest
    // combine options that exclude each other or give out-of-range numbers.
    const Case cases[] = {
        {"default printer", {"--print", "r.mox"}, CommandLine::Action::Print},
        {"named printer", {"--print", "r.mox", "--printer", "Lab"}, CommandLine::Action::Print},
        {"older form", {"--print-to", "r.mox", "Lab"}, CommandLine::Action::Print},
        {"file, range, copies",
         {"--print", "r.mox", "--to", "o.pdf", "--pages", "2-3", "--copies", "2"},
         CommandLine::Action::Print},
        {"printer and file",
         {"--print", "r.mox", "--printer", "Lab", "--to", "o.pdf"},
         CommandLine::Action::Invalid},
        {"backwards range", {"--print", "r.mox", "--pages", "3-2"}, CommandLine::Action::Invalid},
        {"page zero", {"--print", "r.mox", "--pages", "0-2"}, CommandLine::Action::Invalid},
        {"no copies", {"--print", "r.mox", "--copies", "0"}, CommandLine::Action::Invalid},
        {"print options alone", {"--to", "o.pdf"}, CommandLine::Action::Invalid},
        {"no report", {"--print"}, CommandLine::Action::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCommandLine(c.arguments).action, c.action) << c.why;
    // One accepted line is checked field by field. The report goes to datasetPath and --to to
    // printToPath, and "2-3" splits into fromPage 2 and toPage 3.
    const CommandLine parsed =
        ParseCommandLine({"--print", "r.mox", "--to", "o.pdf", "--pages", "2-3", "--copies", "2"});
    EXPECT_EQ(parsed.datasetPath, "r.mox");
    EXPECT_EQ(parsed.printToPath, "o.pdf");
    EXPECT_EQ(parsed.fromPage, 2);
    EXPECT_EQ(parsed.toPage, 3);
    EXPECT_EQ(parsed.copies, 2);
    EXPECT_EQ(ParseCommandLine({"--print-to", "r.mox", "Lab"}).printerName, "Lab");
}

TEST(CommandLine, PrintFailuresSayWhyInOneLine)
{
    TempFolder folder;
    // A report that does not exist gives status 1 and a single line naming the path.
    const RunResult missing = RunTavrin({"--print", QString::fromStdString(folder.Path("none.mox")),
                                         "--to", QString::fromStdString(folder.Path("o.pdf"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Tavrin: cannot read " + folder.Path("none.mox") + "\n");

    // The file exists but its contents are not a report.
    const std::string notReport = folder.WriteFile("notes.mox", "not a report");
    const RunResult unreadable = RunTavrin({"--print", QString::fromStdString(notReport)});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err, "Tavrin: " + notReport + " is not a report file\n");
    // Neither failure may create the PDF named by --to.
    EXPECT_FALSE(FileExists(folder.Path("o.pdf")));

    // Builds a real one-text report with the Mox calls. The write must return 1 before the file is
    // used.
    HMOXDOC doc = MoxOpenDoc(nullptr, "Report", 0);
    MoxWrite(doc, 200, 200, 1000, MOX_FREE, "Text");
    const std::string report = folder.Path("report.mox");
    ASSERT_EQ(MoxWriteDoc(doc, report.c_str()), 1);
    MoxCloseDoc(doc);
    const RunResult noPrinter =
        RunTavrin({"--print", QString::fromStdString(report), "--printer", "No such queue"});
    EXPECT_EQ(noPrinter.exitCode, 1);
    EXPECT_EQ(noPrinter.err, "Tavrin: no such printer: No such queue\n");
    const RunResult range =
        RunTavrin({"--print", QString::fromStdString(report), "--to",
                   QString::fromStdString(folder.Path("o.pdf")), "--copies", "3"});
    EXPECT_EQ(range.exitCode, 0) << range.err;
    EXPECT_TRUE(FileExists(folder.Path("o.pdf")));
}
