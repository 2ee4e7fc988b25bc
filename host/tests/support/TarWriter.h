#pragma once
// Writes tar archives entry by entry with libarchive, including entries no honest packer would write.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mossle::testing {

struct TarEntry {
    enum Kind { File, Folder, Symlink, Hardlink, Fifo };
    std::string path;
    Kind kind = File;
    std::string data;  // file content, or the link target
    int mode = 0644;
    // A file of this many zero bytes after `data` (a bomb compresses to almost nothing).
    std::uint64_t zeros = 0;
    // A sparse file of this apparent size holding only `data` at its start.
    std::uint64_t sparseSize = 0;
};

inline void writeTar(const std::filesystem::path& file, const std::vector<TarEntry>& entries) {
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax(a);  // pax: sparse entries too
    archive_write_open_filename(a, file.c_str());
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_perm(entry, e.mode);
        switch (e.kind) {
            case TarEntry::File:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size() + e.zeros));
                if (e.sparseSize) {
                    archive_entry_set_size(entry, static_cast<la_int64_t>(e.sparseSize));
                    archive_entry_sparse_add_entry(entry, 0, static_cast<la_int64_t>(e.data.size()));
                }
                break;
            case TarEntry::Folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                break;
            case TarEntry::Symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, e.data.c_str());
                break;
            case TarEntry::Hardlink:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, e.data.c_str());
                break;
            case TarEntry::Fifo:
                archive_entry_set_filetype(entry, AE_IFIFO);
                break;
        }
        archive_write_header(a, entry);
        if (e.kind == TarEntry::File && !e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
        static const std::string zeroBlock(1 << 20, '\0');
        for (std::uint64_t left = e.zeros; left > 0;) {
            const std::size_t piece = left < zeroBlock.size() ? static_cast<std::size_t>(left) : zeroBlock.size();
            archive_write_data(a, zeroBlock.data(), piece);
            left -= piece;
        }
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// The smallest acceptable package of `version`: its folder with an executable program.
inline std::vector<TarEntry> programPackage(const std::string& version, const std::string& program = "#!/bin/sh\n") {
    // For "1.2.0" this gives the folder "1.2.0/" and then "1.2.0/mossle", both with mode 0755.
    return {{version + "/", TarEntry::Folder, "", 0755}, {version + "/mossle", TarEntry::File, program, 0755}};
}

}  // namespace mossle::testing
