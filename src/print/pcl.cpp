#include "print/pcl.h"

#include <string>

namespace tagmora {
namespace {

constexpr size_t kCommandBufferMax = 40;

}  // namespace

Text PclNumber(int8_t value) {
  return std::to_string(static_cast<int>(value));
}

void PclCommands::SendBuffer() {
  out_.Append(commandBuffer_);
}

void PclCommands::Send(const PclSequence& sequence) {
  commandBuffer_ = Cut(sequence.first, kCommandBufferMax);
  SendBuffer();
  if (sequence.second.empty()) return;
  commandBuffer_ = Cut(sequence.second, kCommandBufferMax);
  SendBuffer();
}

void PclCommands::SendPosition(int8_t value, char letter) {
  commandBuffer_ = Cut(Text(pcl::kPositionPrefix) + PclNumber(value) + letter, kCommandBufferMax);
  SendBuffer();
}

void PclCommands::MoveToRowColumn(int8_t row, int8_t column) {
  SendPosition(row, pcl::kRow);
  SendPosition(column, pcl::kColumn);
}

}  // namespace tagmora
