#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quellix {

// The outcome of one serial exchange. An empty Status means success.
struct TSerialResponse {
    std::string SentMessage;
    std::string Response;
    double rDouble = 0;
    std::array<std::uint8_t, 256> rArray{};
    std::array<std::uint16_t, 16> WordArray{};
    std::int32_t ValueOfFirstWord = 0;
    std::string Status;
    // A text reply that ended at its line end. One without it was cut short (or comes from a
    // device that ends none) and is returned as it came once the line fell silent.
    bool EndedAtLine = false;
    std::uint8_t ResponseLength = 0;
    std::string AsHex;
    std::string AsInt;
    float AsFloat = 0;
    std::int32_t AsInteger = 0;
    std::string AsString;
};

// Status texts of a failed exchange.
inline constexpr const char* kSerialPortInUse = "Failed to setup Com port, port in use";
inline constexpr const char* kSerialTimeoutsFailed = "Failed to setup Com port timeouts";
inline constexpr const char* kSerialBufferSizeFailed = "Failed to setup Com port buffer size";
inline constexpr const char* kSerialWriteFailed = "Failed to write to Com port";
inline constexpr const char* kSerialResponseTimeout = "Timeout while waiting for response";
inline constexpr const char* kSerialReadFailed = "Failed to read from Com port";
inline constexpr const char* kSerialUnknownProblem = "Unknown problem reading serial port";

} // namespace quellix
