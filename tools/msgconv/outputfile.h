// The developer tools' output files. An output is written atomically, and only over a
// regular file or as a new one: a link, a FIFO, a folder or a device node at the path is
// refused (run as root, the packer once replaced /dev/full with a plain file).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

// Writes bytes to path; false with error saying why ("cannot write PATH: REASON").
bool WriteOutput(const std::string& path, std::string_view bytes, std::string& error);

// Writes every output or none: each path is checked first, and when one write fails
// the outputs written before it are put back as they were (or removed when new).
bool WriteOutputs(const std::vector<std::pair<std::string, std::string_view>>& outputs,
                  std::string& error);

}  // namespace tools
