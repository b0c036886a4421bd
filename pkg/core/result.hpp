// Result<T>: a value or an Error. Result<void> (Status) is success or an Error.
#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "core/error.hpp"

namespace skelda {

// Carries either a value or an Error out of a function. The caller must test ok() before reading
// either side, since the accessors check the state with nothing but assert. In the general
// template the variant's index is the state: 0 for the value, 1 for the error. The void
// specialization holds an optional Error, where empty means success, and offers the same ok() and
// error(), so SKELDA_TRY works on both.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  // Lets the caller move the value out; ok() stays true afterwards, although the value is then
  // moved-from.
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& { assert(!ok()); return std::get<1>(v_); }
  Error&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // The empty optional makes a default-constructed Status a success, which is what Ok() returns.
  Result() = default;
  Result(Error error) : e_(std::move(error)) {}  // NOLINT

  bool ok() const { return !e_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const& { assert(!ok()); return *e_; }
  Error&& error() && { assert(!ok()); return std::move(*e_); }

 private:
  std::optional<Error> e_;
};

using Status = Result<void>;
inline Status Ok() { return {}; }

}  // namespace skelda

// Return the error of a failed Result/Status from the enclosing function.
#define SKELDA_TRY(expr)                                  \
  do {                                                    \
    auto&& skelda_try_r_ = (expr);                        \
    if (!skelda_try_r_.ok()) return skelda_try_r_.error(); \
  } while (0)
