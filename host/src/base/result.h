// The one outcome type of the host: a value, or the text that says why there is none.
// Command answers, argument checks, file and system calls all speak it, so a failure
// travels from the system call to the page's rejected promise unchanged.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmora {

// The reason an operation gave no value: a text meant for the page or the log.
struct Failure {
  std::string text;
};

template <typename T>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<std::decay_t<T>, Failure>, "a Result cannot hold a Failure as its value");

 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Failure failure)
      : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { return std::get<1>(state_).text; }
  // The failure as it is, to pass on from a function with another value type.
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)), failed_(true) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const std::string& error() const { return failure_.text; }
  Failure failure() const { return failure_; }

 private:
  Failure failure_;
  bool failed_ = false;
};

// Success of an operation without a value.
inline Result<void> ok() { return {}; }

}  // namespace velmora
