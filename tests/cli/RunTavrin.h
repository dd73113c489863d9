// Runs the built program as a script on a server would: no display, no platform plugin chosen.
#pragma once

#include <QStringList>

#include <functional>
#include <string>

struct RunResult {
    int exitCode = -1;  // -1 when the program crashed or did not end in time
    std::string out;
    std::string err;
};

// Runs `program` (a path, or a name found on PATH) with `arguments`; `inChild`, when given, runs
// in the new process just before the program starts (to set a resource limit, say).
RunResult RunProgram(const QString& program, const QStringList& arguments,
                     const std::function<void()>& inChild = {});
// Runs the built Tavrin.
RunResult RunTavrin(const QStringList& arguments, const std::function<void()>& inChild = {});
