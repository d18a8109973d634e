#pragma once
// The DOS error codes the program meets: those of a failed directory search and the I/O
// results of file and device operations. tui/dos_error.cpp words each one for the user.

namespace tagmora {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kOutOfMemory = 8;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kNoMoreFiles = 18;      // also the end of a directory's entries
inline constexpr int kDiskReadError = 100;   // a read that came back short counts as one
inline constexpr int kDiskWriteError = 101;  // so does a short write
inline constexpr int kWriteProtected = 150;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kDataError = 154;  // a sector read back with a bad CRC
inline constexpr int kUnknownMedia = 157;
inline constexpr int kSectorNotFound = 158;
inline constexpr int kPaperOut = 159;
inline constexpr int kDeviceNotReady = 160;  // a printer or device that is not ready or failed
inline constexpr int kGeneralFailure = 162;

}  // namespace tagmora
