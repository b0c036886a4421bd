// Path helpers of the configuration store: home directory, absolute and cleaned paths, and
// Unix error texts in the form "op path: reason".
#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace skelda::utils {

// The user's home directory from $HOME; "$HOME is not defined" when it is unset or empty.
Result<std::string> HomeDir();

// Lexical cleaning: repeated and trailing slashes, "." and ".." resolved without touching the
// file system; "" becomes ".".
std::string CleanPath(std::string_view path);

// Joins with "/" and cleans.
std::string JoinPath(std::string_view a, std::string_view b);

// The directory part of a path ("." when there is none).
std::string DirName(std::string_view path);

// An absolute, cleaned form of `path`, relative ones resolved against the current directory.
// Fails only when the current directory cannot be determined ("getwd: <reason>").
Result<std::string> AbsPath(std::string_view path);

// "<op> <path>: <reason>" for an errno value, the reason in lower case ("permission denied").
std::string ErrnoText(std::string_view op, std::string_view path, int err);

// Creates a directory and its missing parents with mode 0777 (less the umask).
Status MakeDirs(const std::string& path);

}  // namespace skelda::utils
