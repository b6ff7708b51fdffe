// The error kinds that the arithmetic and the number texts raise.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace rtl {

// Common base: what() is exactly the message that the error box shows.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    // "'<text>' is not a valid floating point value"
    static EConvertError InvalidFloat(std::string_view text);
};

// Faults of floating-point arithmetic.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// Out of line so that the inline arithmetic keeps only a call on its rare path.
[[noreturn]] void RaiseConvertError(std::string_view text);
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseOverflow();

}  // namespace rtl
