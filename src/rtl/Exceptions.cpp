// Construction and raising of the error kinds.
#include "rtl/Exceptions.h"

namespace rtl {

EConvertError EConvertError::InvalidFloat(std::string_view text)
{
    std::string message;
    // The fixed wording and both quotes take 38 characters, so 40 extra bytes let the appends run
    // without growing the string again. The text itself goes in unchanged.
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    return EConvertError(std::move(message));
}

void RaiseConvertError(std::string_view text) { throw EConvertError::InvalidFloat(text); }
void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseOverflow() { throw EOverflow(); }

}  // namespace rtl
