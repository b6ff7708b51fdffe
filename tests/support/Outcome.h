// Names the error a computation raised, so that table rows can state the expected error as text.
#pragma once

#include <exception>
#include <string>
#include <typeinfo>

#include "rtl/Exceptions.h"

namespace dividra_test {

// "" when nothing was raised, else the kind and the message, e.g. "EZeroDivide: Floating point division by zero".
template <class Computation>
std::string RaisedBy(Computation&& computation)
{
    try {
        computation();
    } catch (const rtl::EConvertError& e) {
        return std::string("EConvertError: ") + e.what();
    } catch (const rtl::EZeroDivide& e) {
        return std::string("EZeroDivide: ") + e.what();
    } catch (const rtl::EInvalidOp& e) {
        return std::string("EInvalidOp: ") + e.what();
    } catch (const rtl::EOverflow& e) {
        return std::string("EOverflow: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("unexpected ") + typeid(e).name() + ": " + e.what();
    }
    return "";
}

inline const std::string ZeroDivide = "EZeroDivide: Floating point division by zero";
inline const std::string InvalidOp = "EInvalidOp: Invalid floating point operation";
inline const std::string Overflow = "EOverflow: Floating point overflow";

inline std::string ConvertError(const std::string& text)
{
    return "EConvertError: '" + text + "' is not a valid floating point value";
}

}  // namespace dividra_test
