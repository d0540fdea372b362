/*
 * Reads a medium that is a host folder the way the player's Windows would see it, and opens either
 * kind of medium from a command-line name. OpenMedium picks FolderSource for a folder and passes
 * any readable file to OpenDiscImage. FolderSource finds a path level by level through cached
 * folder listings keyed by DiscNameKey, so a level matches any spelling that folds alike, and it
 * refuses a level where two host names fold alike. Describe follows links only while they stay
 * under the canonical root. ReadMediumFile drains one file through Read's block reader into a
 * string.
 */
#include "tools/media/media_source.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "base/cp932.h"
#include "tools/host/files.h"
#include "tools/host/text_codec.h"

namespace fs = std::filesystem;

namespace {

long long SecondsSince1970(fs::file_time_type time) {
  using namespace std::chrono;
  // Moves between clocks by taking the gap between `time` and the file clock's present and adding
  // it to the system clock's present; the two readings of now are separate calls.
  auto system = system_clock::now() + (time - fs::file_time_type::clock::now());
  return duration_cast<seconds>(system.time_since_epoch()).count();
}

bool Within(const fs::path& path, const fs::path& root) {
  // Compares whole path elements, not text, so /m/disc is not within /m/di.
  auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return mismatch.first == root.end();
}

class FolderSource : public MediumSource {
 public:
  explicit FolderSource(const std::string& folder) : MediumSource(folder, false) {
    std::error_code error;
    // Kept canonical so that Describe can compare it with link targets, which canonical also
    // returns.
    root_ = fs::canonical(fs::u8path(folder), error);
  }

  MediumItem Find(const std::string& path) const override {
    MediumItem item;
    item.path = path;
    std::string host;
    // On success Resolve replaces item.path with the names as the folder spells them; on failure
    // the item keeps kind kMissing.
    if (!Resolve(path, &item.path, &host, &item.problem)) return item;
    Describe(fs::u8path(host), &item);
    return item;
  }

  bool List(std::vector<MediumItem>* items, std::string* problem) const override {
    const fs::path root = fs::u8path(Where());
    std::error_code error;
    // Default options do not descend into linked folders, but Describe still judges each link by
    // where it leads.
    fs::recursive_directory_iterator it(root, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      MediumItem item;
      item.path = it->path().lexically_relative(root).generic_u8string();
      Describe(it->path(), &item);
      items->push_back(item);
    }
    // An error ends the walk; entries already pushed stay in `items`.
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
    // Paths are handled in the order given: each is opened, handed to `take` and closed once
    // `take` returns, so `take` must not keep the reader. A file that cannot be opened reports its
    // reason through the reader, and Read itself returns true.
    for (const std::string& path : paths) {
      MediumItem item = Find(path);
      std::string host, unopened = item.problem, actual;
      FILE* file = nullptr;
      // The kind check skips folders and anything Describe rejected; the rejection's reason stays
      // in `unopened`.
      if (item.kind == host::PathKind::kFile && Resolve(path, &actual, &host, &unopened)) {
        errno = 0;
        file = host::OpenFile(host, "rb");
        if (!file) unopened = SystemReason();
      }
      // Returns the byte count placed in `buffer`, 0 at the end and -1 with `why`; an unopened
      // file fails on its first call.
      take(path, [file, &unopened](char* buffer, size_t room, std::string* why) -> long long {
        if (!file) {
          *why = unopened.empty() ? "not found on the medium" : unopened;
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

 private:
  // What is at `at`, a link judged by where it leads: never out of the
  // folder, never nowhere.
  void Describe(const fs::path& at, MediumItem* item) const {
    std::error_code error;
    // Set first, so every early return leaves the entry absent.
    item->kind = host::PathKind::kMissing;
    const bool link = fs::is_symlink(fs::symlink_status(at, error));
    // canonical follows every link, so a dangling link fails here. An entry that is gone also
    // fails here but carries no problem.
    fs::path real = fs::canonical(at, error);
    if (error) {
      if (link) {
        item->problem =
            "a link to " + fs::read_symlink(at, error).u8string() + ", which is not there";
      }
      return;
    }
    if (!Within(real, root_)) {
      item->problem = "a link that leads to " + real.u8string() + ", outside " + Where();
      return;
    }
    fs::file_status status = fs::status(at, error);
    if (error || !fs::exists(status)) return;
    item->kind = fs::is_directory(status) ? host::PathKind::kFolder : host::PathKind::kFile;
    // Only files get a size; a folder's bytes stays 0.
    if (item->kind == host::PathKind::kFile) item->bytes = fs::file_size(at, error);
    item->modified = SecondsSince1970(fs::last_write_time(at, error));
  }

  // The host path of `path`, each level found as Windows finds it; false
  // with `why` when a level is missing or two names there are one.
  bool Resolve(const std::string& path, std::string* actual, std::string* host,
               std::string* why) const {
    *host = Where();
    actual->clear();
    size_t start = 0;
    // The `<=` also reads the level after the last '/'. For "a/b" the levels are "a" and then "b",
    // and start becomes 4. An empty path or a leading, trailing or doubled '/' gives an empty
    // level, which fails like '.' and '..' do.
    while (start <= path.size()) {
      size_t end = std::min(path.find('/', start), path.size());
      const std::string level = path.substr(start, end - start);
      start = end + 1;
      if (level.empty() || level == "." || level == "..") return false;
      const auto& names = Listing(*host);
      // The lookup is by key only, so an exact spelling has no priority over another spelling of
      // the same key.
      auto range = names.equal_range(DiscNameKey(level));
      std::vector<std::string> alike;
      for (auto it = range.first; it != range.second; ++it) alike.push_back(it->second);
      // A missing level leaves `why` untouched; Read then reports "not found on the medium".
      if (alike.empty()) return false;
      if (alike.size() > 1) {
        *why =
            "\"" + alike[0] + "\" and \"" + alike[1] + "\" in its folder are one name on Windows";
        return false;
      }
      *host = JoinHostPath(*host, alike[0]);
      *actual += (actual->empty() ? "" : "/") + alike[0];
    }
    return true;
  }

  // The names in a host folder by their keys, read once.
  const std::multimap<std::string, std::string>& Listing(const std::string& folder) const {
    // Each host folder is listed once, and later changes on disk are not seen. A listing cut short
    // by an error is kept as far as it got.
    auto it = listings_.find(folder);
    if (it != listings_.end()) return it->second;
    // std::map nodes do not move when more are inserted, so references handed out earlier stay
    // valid.
    std::multimap<std::string, std::string>& names = listings_[folder];
    std::error_code error;
    for (fs::directory_iterator entry(fs::u8path(folder), error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
      const std::string name = entry->path().filename().u8string();
      names.emplace(DiscNameKey(name), name);
    }
    return names;
  }

  fs::path root_;
  mutable std::map<std::string, std::multimap<std::string, std::string>> listings_;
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

std::unique_ptr<MediumSource> OpenMedium(const std::string& where, std::string* problem,
                                         Cause* cause) {
  *cause = Cause::kUnreadable;
  // `cause` stays kUnreadable until the file is known to open.
  if (!MediaExist({where}, problem)) return nullptr;
  if (host::KindOf(where, nullptr) == host::PathKind::kFolder) {
    return std::make_unique<FolderSource>(where);
  }
  errno = 0;
  // The file is opened only to show that it can be read, and it is closed before OpenDiscImage
  // gets its path.
  FILE* file = host::OpenFile(where, "rb");
  if (!file) {
    *problem = "cannot read " + where + ": " + SystemReason();
    return nullptr;
  }
  fclose(file);
  *cause = Cause::kDamaged;
  // A failure from here on lies in the file's content, hence kDamaged.
  return OpenDiscImage(where, problem);
}

bool ReadMediumFile(const MediumSource& medium, const std::string& path, std::string* bytes,
                    std::string* why) {
  bool read = false;
  *why = "not found on the medium";
  // `why` starts as not found, so if `take` is never called for this path, that reason stays and
  // `read` stays false. Blocks are appended to `bytes`, not assigned, until the reader returns 0
  // (success) or -1 (the reader sets `why`).
  if (!medium.Read({path}, [&](const std::string&, const BlockReader& reader) {
        char block[1 << 16];
        long long got;
        while ((got = reader(block, sizeof block, why)) > 0) bytes->append(block, got);
        read = got == 0;
      }, why)) {
    return false;
  }
  return read;
}

std::string JoinHostPath(const std::string& folder, const std::string& relative) {
  std::string path = folder;
  // A separator is added only after a non-empty folder that does not already end in one.
  // JoinHostPath("m", "a\\b/c") joins m, a, b and c with host::PathSeparator().
  if (!path.empty() && path.back() != '/' && path.back() != host::PathSeparator()) {
    path += host::PathSeparator();
  }
  for (char c : relative) path += c == '\\' || c == '/' ? host::PathSeparator() : c;
  return path;
}
