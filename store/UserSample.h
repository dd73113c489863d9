// The sample dataset a user opens is their own copy, ${XDG_DATA_HOME:-~/.local/share}/tavrin/
// sample.tvd, made once from the template folder's sample.tvd. The template folder may be a
// read-only system folder and is never written; the copy can be explored and changed freely.
// The copy is written under a temporary name beside its place and linked into place, so it
// appears whole or not at all and never replaces a copy that is already there (the user's own
// changes survive, also when two programs make the copy at the same moment).
#pragma once

#include <string>

// The folder that holds the user's copy: $XDG_DATA_HOME/tavrin when XDG_DATA_HOME is an
// absolute path, else ~/.local/share/tavrin.
std::string UserSampleFolder();

// The user's copy of the sample: its full path (whether it exists or not).
std::string UserSamplePath();

// The template folder's sample dataset; empty when `templateDir` has none.
std::string TemplateSamplePath(const std::string& templateDir);

// Returns the full path of the user's copy, first making it from the sample of `templateDir`
// when there is none yet. Fails with an empty result and a message in `error` when there is
// neither a copy nor a template sample, or the copy cannot be written.
std::string EnsureUserSample(const std::string& templateDir, std::string& error);
