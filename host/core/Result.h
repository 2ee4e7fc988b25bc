/*
 * Holds either a value or an Error in one variant, so a function can return whichever it has and
 * the caller tests the result before reading it. Status is the same type with an empty value, for
 * operations that only succeed or fail.
 */
#pragma once
// A value or an error text. Host operations report failures as texts that reach the page unchanged.
#include <string>
#include <utility>
#include <variant>

namespace mossle {

struct Error {
    std::string text;
};

template <class T>
class Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }
    // std::get throws std::bad_variant_access when the other alternative is held, so test ok()
    // before value(), * or ->, and call error() or takeError() only after a failure.
    const T& value() const& { return std::get<T>(data_); }
    T& value() & { return std::get<T>(data_); }
    T&& value() && { return std::get<T>(std::move(data_)); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<Error>(data_).text; }
    Error takeError() const { return std::get<Error>(data_); }

private:
    std::variant<T, Error> data_;
};

struct Unit {};
using Status = Result<Unit>;

inline Status okStatus() { return Unit{}; }
inline Error fail(std::string text) { return Error{std::move(text)}; }

}  // namespace mossle
