// Result<T>: a value or an Error. Result<void> (Status) is success or an Error.
#pragma once

#include <cassert>
#include <optional>
#include <string_view>
#include <type_traits>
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

namespace skelda::result_internal {

// The error a failed step returns: as it is, wrapped in words ("<words>: <cause>"), or made by a
// callable that takes the cause (for wraps of another pattern).
inline Error Returned(Error cause) { return cause; }
inline Error Returned(Error cause, std::string_view words) { return Error::Wrap(words, std::move(cause)); }
template <typename F>
  requires std::is_invocable_r_v<Error, F, Error>
Error Returned(Error cause, F&& wrap) {
  return std::forward<F>(wrap)(std::move(cause));
}

}  // namespace skelda::result_internal

#define SKELDA_RESULT_CONCAT_INNER_(a, b) a##b
#define SKELDA_RESULT_CONCAT_(a, b) SKELDA_RESULT_CONCAT_INNER_(a, b)

// SKELDA_ASSIGN_OR_RETURN(lhs, expr[, wrap]): evaluates `expr` (a Result<T>); on success assigns
// its value to `lhs` (a declaration such as `auto x` or `const Foo& x`, or an existing variable),
// otherwise returns its error from the enclosing function, wrapped by `wrap` when given: words
// ("failed to list registries" reads "failed to list registries: <cause>") or a callable from the
// cause to the returned Error. `lhs` and `expr` must not hold unparenthesised commas. A declared
// `lhs` lives in the enclosing scope; a reference declared there refers into a hidden local.
#define SKELDA_ASSIGN_OR_RETURN(lhs, expr, ...) \
  SKELDA_ASSIGN_OR_RETURN_IMPL_(SKELDA_RESULT_CONCAT_(skelda_result_, __COUNTER__), lhs, expr __VA_OPT__(, ) __VA_ARGS__)
#define SKELDA_ASSIGN_OR_RETURN_IMPL_(tmp, lhs, expr, ...)                                                     \
  auto tmp = (expr);                                                                                         \
  if (!tmp.ok()) return ::skelda::result_internal::Returned(std::move(tmp).error() __VA_OPT__(, ) __VA_ARGS__); \
  lhs = std::move(tmp).value()

// SKELDA_RETURN_IF_ERROR(expr[, wrap]): returns the error of a failed Result/Status from the
// enclosing function, wrapped by `wrap` when given (as above).
#define SKELDA_RETURN_IF_ERROR(expr, ...)                                                             \
  do {                                                                                              \
    auto&& skelda_status_ = (expr);                                                                 \
    if (!skelda_status_.ok())                                                                       \
      return ::skelda::result_internal::Returned(                                                   \
          std::move(skelda_status_).error() __VA_OPT__(, ) __VA_ARGS__);                            \
  } while (0)

// The short form of SKELDA_RETURN_IF_ERROR without words.
#define SKELDA_TRY(expr) SKELDA_RETURN_IF_ERROR(expr)
