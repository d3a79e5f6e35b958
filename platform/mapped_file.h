#pragma once
// A read-only view of a regular file through a memory mapping: the bytes are paged in as they are
// read, never copied into a buffer of our own. A file that shrinks while it is mapped does not
// crash the process: the pages past its new end read as zeros and Changed() tells.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kolvane {

// Whether a symbolic link at the name itself is followed (links among its folders always are).
enum class FinalLink { Follow, Refuse };

class MappedFile {
 public:
  // Opens without blocking on a FIFO or device and without interpreting anything in the name.
  // Fails with a reason for anything but a non-empty regular file of at most `maxBytes`.
  static std::unique_ptr<MappedFile> Open(const std::filesystem::path& path, std::uint64_t maxBytes,
                                          std::string& reason, FinalLink link = FinalLink::Follow);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }
  // The file was cut short while mapped: what was read past its new end is not its content.
  bool Changed() const;

 private:
  MappedFile(void* data, std::size_t size);

  void* data_;
  std::size_t size_;
  int guardSlot_;  // -1 when the mapping is not guarded
};

}  // namespace kolvane
