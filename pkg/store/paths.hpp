// Path helpers of the configuration store: home directory, absolute and cleaned paths, and
// Unix error texts in the form "op path: reason".
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "core/env.hpp"
#include "core/result.hpp"

namespace skelda::store {

// The user's home directory from $HOME; "$HOME is not defined" when it is unset or empty.
Result<std::string> HomeDir(const Env& env);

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

// The contents of a regular file of at most `max_bytes`. The file is opened without blocking (a
// FIFO never stalls the read) and checked with fstat: a folder gives "read <path>: is a
// directory", anything else but a regular file "open <path>: not a regular file", a larger one
// "read <path>: file is larger than <max>".
// With `info`, the file's fstat record is returned there; with `err`, the errno of a failure
// (EISDIR, EINVAL when not a regular file, EFBIG when too large), 0 on success.
Result<std::string> ReadRegularFile(const std::string& path, size_t max_bytes, struct stat* info = nullptr,
                                    int* err = nullptr);

// Creates a directory and its missing parents with mode 0777 (less the umask).
Status MakeDirs(const std::string& path);

}  // namespace skelda::store
