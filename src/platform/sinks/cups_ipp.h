#pragma once
// The IPP messages the program exchanges with a CUPS scheduler, as bytes: the three requests it
// makes, and what it takes from an answer. libcups encodes and decodes them; the bytes travel
// through cups_exchange.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tagmora {

// IPP status codes the program tells apart.
inline constexpr int kIppNotFound = 0x0406;
inline constexpr int kIppServiceUnavailable = 0x0502;
inline constexpr int kIppNotAcceptingJobs = 0x0506;

// What the program reads from a scheduler's answer. The texts are the scheduler's, unchecked.
struct IppAnswer {
  int status = 0;
  std::string message;                // status-message; empty without one
  std::string printerName;            // printer-name; empty without one
  std::optional<bool> acceptingJobs;  // printer-is-accepting-jobs, when the answer tells
  bool Succeeded() const { return status >= 0 && status <= 0xFF; }  // the successful-ok codes
};

// Nothing when `body` is not one whole IPP message.
std::optional<IppAnswer> ReadIppAnswer(std::span<const uint8_t> body);

// Get-Printer-Attributes: `queue`'s name and whether it accepts jobs.
std::vector<uint8_t> QueueStateRequest(const std::string& queue);
// CUPS-Get-Default: the default destination's name and whether it accepts jobs.
std::vector<uint8_t> DefaultQueueRequest();
// The attributes of a Print-Job of one document on `queue`; the document follows them. With a
// `media` (an IPP media name, "na_letter_8.5x11in"), the job asks for that paper and for the
// document printed unscaled (print-scaling none).
std::vector<uint8_t> PrintJobRequest(const std::string& queue, const std::string& title,
                                     const std::string& format, const std::string& media = "");

// The status's IPP keyword, such as "client-error-forbidden".
std::string IppStatusName(int status);

}  // namespace tagmora
