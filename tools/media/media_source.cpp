#include "tools/media/media_source.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/host/files.h"
#include "tools/host/text_codec.h"

namespace fs = std::filesystem;

namespace {

// The letters Windows takes for one another on a disc: the lower-case
// ones of code page 932 and the offset to their capitals.
struct CaseRange {
  uint32_t first, last, offset;
};
constexpr CaseRange kLowerCase[] = {
    {'a', 'z', 0x20},        {0xFF41, 0xFF5A, 0x20},  // full-width Latin
    {0x03B1, 0x03C1, 0x20},  {0x03C3, 0x03C9, 0x20},  // Greek
    {0x0430, 0x044F, 0x20},  {0x0451, 0x0451, 0x50},  // Cyrillic, Ё
};

long long SecondsSince1970(fs::file_time_type time) {
  using namespace std::chrono;
  auto system = system_clock::now() + (time - fs::file_time_type::clock::now());
  return duration_cast<seconds>(system.time_since_epoch()).count();
}

class FolderSource : public MediumSource {
 public:
  explicit FolderSource(const std::string& folder) : MediumSource(folder, false) {}

  MediumItem Find(const std::string& path) const override {
    MediumItem item;
    item.path = path;
    item.kind = host::KindOf(Name(path), &item.bytes);
    return item;
  }

  bool List(std::vector<MediumItem>* items, std::string* problem) const override {
    const fs::path root = fs::u8path(Where());
    std::error_code error;
    fs::recursive_directory_iterator it(root, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      MediumItem item;
      item.path = it->path().lexically_relative(root).generic_u8string();
      std::error_code ignored;
      bool folder = it->is_directory(ignored);
      item.kind = folder ? host::PathKind::kFolder : host::PathKind::kFile;
      if (!folder) item.bytes = it->file_size(ignored);
      item.modified = SecondsSince1970(it->last_write_time(ignored));
      items->push_back(item);
    }
    if (error) {
      *problem = "cannot read " + Where() + ": " + error.message();
      return false;
    }
    // Folders come before what they hold in this order too.
    std::sort(items->begin(), items->end(),
              [](const MediumItem& a, const MediumItem& b) { return a.path < b.path; });
    return true;
  }

  bool Read(const std::vector<std::string>& paths,
            const std::function<void(const std::string&, const BlockReader&)>& take,
            std::string*) const override {
    for (const std::string& path : paths) {
      errno = 0;
      FILE* file = host::OpenFile(Name(path), "rb");
      const std::string unopened = file ? "" : SystemReason();
      take(path, [file, &unopened](char* buffer, size_t room, std::string* why) -> long long {
        if (!file) {
          *why = unopened;
          return -1;
        }
        errno = 0;
        size_t got = fread(buffer, 1, room, file);
        if (got == 0 && ferror(file)) {
          *why = SystemReason();
          return -1;
        }
        return static_cast<long long>(got);
      });
      if (file) fclose(file);
    }
    return true;
  }

  std::string Name(const std::string& path) const override {
    return JoinHostPath(Where(), path);
  }
};

}  // namespace

bool MediaExist(const std::vector<std::string>& media, std::string* problem) {
  for (const std::string& where : media) {
    if (host::KindOf(where, nullptr) == host::PathKind::kMissing) {
      *problem = "--media " + where + ": no such folder or disc image";
      return false;
    }
  }
  return true;
}

std::unique_ptr<MediumSource> OpenMedium(const std::string& where, std::string* problem) {
  if (!MediaExist({where}, problem)) return nullptr;
  if (host::KindOf(where, nullptr) == host::PathKind::kFolder) {
    return std::make_unique<FolderSource>(where);
  }
  return OpenDiscImage(where, problem);
}

std::string DiscNameKey(const std::string& path) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(path.data());
  std::string key;
  for (size_t i = 0; i < path.size();) {
    uint32_t code;
    size_t length = DecodeUtf8(bytes + i, path.size() - i, &code);
    if (length == 0) {
      key += path[i++];
      continue;
    }
    for (const CaseRange& range : kLowerCase) {
      if (code >= range.first && code <= range.last) {
        code -= range.offset;
        break;
      }
    }
    AppendUtf8(&key, code);
    i += length;
  }
  return key;
}

std::string JoinHostPath(const std::string& folder, const std::string& relative) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != host::PathSeparator()) {
    path += host::PathSeparator();
  }
  for (char c : relative) path += c == '\\' || c == '/' ? host::PathSeparator() : c;
  return path;
}
