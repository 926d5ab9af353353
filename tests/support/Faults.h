// Checks that a call raises one particular kind of arithmetic fault.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "complex/ComplexMath.h"

namespace TestSupport {

// Runs a callable and turns the fault it throws into a gtest assertion result, so that a mismatch
// shows up in the failure message. A kind other than the expected one and a normal return both
// give a failure; an exception of a type not caught here goes on to the caller.
enum class Fault { InvalidOperation, DivisionByZero, Overflow };

inline ::testing::AssertionResult Raises(Fault kind, const std::function<void()>& f) {
    try {
        f();
    } catch (const ComplexMath::InvalidOperation&) {
        if (kind == Fault::InvalidOperation) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "raised InvalidOperation";
    } catch (const ComplexMath::DivisionByZero&) {
        if (kind == Fault::DivisionByZero) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "raised DivisionByZero";
    } catch (const ComplexMath::Overflow&) {
        if (kind == Fault::Overflow) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "raised Overflow";
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

}  // namespace TestSupport
