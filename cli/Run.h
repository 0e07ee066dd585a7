#pragma once

#include "cli/Options.h"

namespace zindle::cli {

// Converts, checks or diffs every file the options name, files in parallel and output in order;
// gives the exit status.
int Run(const Options& options);

// `zindle --lsp`: serves the Language Server Protocol on standard input and output until `exit`
// or the end of its input; gives the exit status.
int RunLanguageServer(const Options& options);

}  // namespace zindle::cli
