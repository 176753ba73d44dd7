#pragma once

#include <stdexcept>
#include <string>

namespace quellix {

// A file that could not be read or written; the message names the file.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quellix
