// The fault trap of the key handlers: catches every fault raised inside it,
// whatever its kind, and says whether the body ran to its end.
#pragma once

#include <exception>

namespace Calc {

template <class Body>
bool Trapped(Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace Calc
