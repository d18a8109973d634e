#include "print/pcl.h"

#include <string>

namespace tagmora {

Text PclNumber(int8_t value) {
  return std::to_string(static_cast<int>(value));
}

PclCommands::PclCommands(PrinterWriter& writer, Flags& flags) : writer_(writer), flags_(flags) {}

void PclCommands::SendCommand(std::string_view command) {
  writer_.PrinterWrite(flags_.printCancelled, command);
}

void PclCommands::Send(const PclSequence& sequence) {
  SendCommand(sequence.first);
  if (sequence.second.empty()) return;
  SendCommand(sequence.second);
}

void PclCommands::SendPosition(int8_t value, char letter) {
  SendCommand(Text(pcl::kPositionPrefix) + PclNumber(value) + letter);
}

void PclCommands::MoveToRowColumn(int8_t row, int8_t column) {
  SendPosition(row, pcl::kRow);
  SendPosition(column, pcl::kColumn);
}

}  // namespace tagmora
