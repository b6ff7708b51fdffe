// The error kinds: their exact messages and how they can be caught.
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Exceptions, MessagesAreExact)
{
    EXPECT_STREQ(rtl::EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(rtl::EInvalidOp().what(), "Invalid floating point operation");
    EXPECT_STREQ(rtl::EOverflow().what(), "Floating point overflow");
    EXPECT_STREQ(rtl::EConvertError::InvalidFloat("1,5").what(), "'1,5' is not a valid floating point value");
    EXPECT_STREQ(rtl::EConvertError::InvalidFloat("").what(), "'' is not a valid floating point value");
}

TEST(Exceptions, FloatingPointKindsShareTheMathBase)
{
    EXPECT_THROW(rtl::RaiseZeroDivide(), rtl::EMathError);
    EXPECT_THROW(rtl::RaiseInvalidOp(), rtl::EMathError);
    EXPECT_THROW(rtl::RaiseOverflow(), rtl::EMathError);
    EXPECT_THROW(rtl::RaiseConvertError("x"), rtl::Exception);
    // The conversion error is no arithmetic fault.
    try {
        rtl::RaiseConvertError("x");
    } catch (const rtl::EMathError&) {
        ADD_FAILURE() << "EConvertError caught as EMathError";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid floating point value");
    }
}

}  // namespace
