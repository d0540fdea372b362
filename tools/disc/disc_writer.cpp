#include "tools/disc/disc_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

#include "tools/disc/utf8_names.h"

namespace {

constexpr int kFolderMode = 0555;
constexpr int kFileMode = 0444;

struct WriterDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// One file's bytes into the image, through the progress bar.
bool WriteData(archive* a, const DiscFile& file, FileMeasurer& progress, std::string* problem) {
  bool written = true;
  std::string why;
  auto put = [&](const BlockReader& read) {
    FileFacts facts;
    bool readOk = progress.Measure(
        [&](char* buffer, size_t room, std::string* failure) -> long long {
          long long got = read(buffer, room, failure);
          if (got > 0 && archive_write_data(a, buffer, static_cast<size_t>(got)) != got) {
            const char* error = archive_error_string(a);
            *failure = std::string("the image cannot be written: ") +
                       (error ? error : "an input or output error");
            return -1;
          }
          return got;
        },
        &facts, &why);
    if (!readOk || facts.bytes != file.size) written = false;
  };
  if (!file.source) {
    size_t at = 0;
    put([&](char* buffer, size_t room, std::string*) -> long long {
      size_t n = std::min(room, file.bytes.size() - at);
      file.bytes.copy(buffer, n, at);
      at += n;
      return static_cast<long long>(n);
    });
  } else {
    bool handed = false;
    if (!file.source->Read({file.path}, [&](const std::string&, const BlockReader& read) {
          handed = true;
          put(read);
        }, problem)) {
      return false;
    }
    written = written && handed;
  }
  if (!written) {
    *problem = (file.source ? file.source->Name(file.path) : file.path) +
               (why.empty() ? ": cannot be read whole, or changed while it was put on the disc"
                            : ": " + why);
  }
  return written;
}

bool Write(const DiscPlan& plan, const std::string& path, FileMeasurer& progress,
           std::string* problem) {
  // libarchive (3.6) reads past an empty volume-id; a plan always has one.
  if (plan.label.empty()) {
    *problem = path + ": no volume label";
    return false;
  }
  std::unique_ptr<archive, WriterDeleter> a(archive_write_new());
  auto failed = [&]() {
    *problem = path + ": " + (archive_error_string(a.get()) ? archive_error_string(a.get()) : "");
    return false;
  };
  if (archive_write_set_format_iso9660(a.get()) != ARCHIVE_OK ||
      archive_write_set_format_option(a.get(), "iso9660", "volume-id", plan.label.c_str()) !=
          ARCHIVE_OK ||
      archive_write_set_format_option(a.get(), "iso9660", "iso-level", "1") != ARCHIVE_OK ||
      archive_write_set_format_option(a.get(), "iso9660", "joliet", "1") != ARCHIVE_OK ||
      archive_write_set_format_option(a.get(), "iso9660", "rockridge", nullptr) != ARCHIVE_OK ||
      archive_write_open_filename(a.get(), path.c_str()) != ARCHIVE_OK) {
    return failed();
  }
  for (const DiscFile& file : plan.files) {
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_update_pathname_utf8(entry.get(), file.path.c_str());
    archive_entry_set_filetype(entry.get(), file.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), file.folder ? kFolderMode : kFileMode);
    archive_entry_set_size(entry.get(), file.folder ? 0 : static_cast<la_int64_t>(file.size));
    archive_entry_set_mtime(entry.get(), file.modified, 0);
    if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) return failed();
    if (!file.folder && !WriteData(a.get(), file, progress, problem)) return false;
  }
  if (archive_write_close(a.get()) != ARCHIVE_OK) return failed();
  return true;
}

}  // namespace

bool WriteDiscImage(const DiscPlan& plan, const std::string& path, FileMeasurer& progress,
                    std::string* problem) {
  Utf8Names names;
  bool written = names.Ok() ? Write(plan, path, progress, problem)
                            : (*problem = "the system has no UTF-8 locale (C.UTF-8)", false);
  if (!written) host::RemoveFile(path);
  return written;
}
