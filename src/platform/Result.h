#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace orvalis {

// How a function that can fail says so, throughout the program: it returns a Result, which
// holds either its value or the message of what failed (one line that names the file or
// the input it concerns). Exceptions are kept for failures that must unwind many frames;
// the README's "Working on Orvalis" says where.
struct Failure {
  std::string message;
};

template <typename T> class [[nodiscard]] Result {
public:
  Result(T value) : outcome_(std::move(value)) {}
  Result(Failure failure) : outcome_(std::move(failure)) {}

  bool Ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return Ok(); }
  // The value; only when Ok().
  const T& operator*() const { return std::get<0>(outcome_); }
  T& operator*() { return std::get<0>(outcome_); }
  const T* operator->() const { return &std::get<0>(outcome_); }
  // The message of what failed; empty when Ok().
  const std::string& Error() const {
    static const std::string none;
    return Ok() ? none : std::get<1>(outcome_).message;
  }

private:
  std::variant<T, Failure> outcome_;
};

// The Result of a function that gives nothing but can fail.
template <> class [[nodiscard]] Result<void> {
public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool Ok() const { return !failure_; }
  explicit operator bool() const { return Ok(); }
  const std::string& Error() const {
    static const std::string none;
    return failure_ ? failure_->message : none;
  }

private:
  std::optional<Failure> failure_;
};
using Status = Result<void>;

} // namespace orvalis
