// Reading a password from the terminal with echo switched off.
#pragma once

#include <string>

#include "core/iostreams.hpp"
#include "core/result.hpp"

namespace skelda::tui::term {

// One line from standard input (its line end removed) with echo off; the terminal mode is put
// back afterwards, also when a signal ends the process. Fails when standard input is not a
// terminal, without reading anything.
Result<std::string> ReadPassword(IOStreams& io);

}  // namespace skelda::tui::term
