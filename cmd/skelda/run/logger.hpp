// Configuration of the process-wide logger: its start-up defaults and the pre-run settings.
#pragma once

namespace skelda::cmd {

// Start-up defaults: standard error, info level and above, no timestamp. Called first in main so
// the start-up lines (secret store, configuration) show with these settings.
void InitLogger();

// The pre-run settings: with `verbose`, debug level and full RFC 3339 timestamps with numeric
// offset; without, every line is discarded (the level stays info).
void ConfigureLogger(bool verbose);

}  // namespace skelda::cmd
