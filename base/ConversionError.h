#pragma once

#include <stdexcept>
#include <string>

namespace quellix {

// A text that should hold a number and does not.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quellix
