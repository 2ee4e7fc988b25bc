/*
 * Unpacks a tar package entry by entry through two libarchive handles, a reader on the package and
 * a writer onto the disk. For each header, placeEntry has the layout and the budget admit the
 * entry and rewrites its paths to lie under the destination; then the header, the data and the
 * finish step go to the writer in that order. Layout and budget live for the whole run, so they
 * see the entries together. The first failure ends the run, and files already written stay.
 */
#include "PackageExtractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/ArchiveEntryRules.h"

namespace mossle {

namespace {

struct ReaderCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};

std::string archiveError(archive* a, const std::string& what) {
    const char* text = archive_error_string(a);
    return what + (text ? std::string("：") + text : std::string());
}

// Passes blocks on with their offsets, so holes in a sparse entry need no data of their own. A
// libarchive warning counts as failure too, since anything but ARCHIVE_OK or the end of the data
// stops the copy.
Status copyData(archive* reader, archive* writer) {
    const void* block;
    size_t size;
    la_int64_t offset;
    while (true) {
        const int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) return okStatus();
        if (r != ARCHIVE_OK) return fail(archiveError(reader, "安装包已损坏"));
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK)
            return fail(archiveError(writer, "写入新版本失败"));
    }
}

std::optional<std::uint64_t> freeBytesAt(const std::filesystem::path& folder) {
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    // Blocks open to unprivileged users times the fragment size, widened to 64 bits before
    // multiplying: 1,000 blocks of 4,096 bytes give 4,096,000.
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

PackageLayout::Kind kindOf(archive_entry* entry) {
    // Hardlinks are tested first because the file type does not tell them apart. The default is
    // left to regular files, as placeEntry refuses other types before it asks.
    if (archive_entry_hardlink(entry)) return PackageLayout::Kind::Hardlink;
    switch (archive_entry_filetype(entry)) {
        case AE_IFDIR: return PackageLayout::Kind::Folder;
        case AE_IFLNK: return PackageLayout::Kind::Symlink;
        default: return PackageLayout::Kind::File;
    }
}

// Checks one entry and points it at its place under `destination`.
Status placeEntry(archive_entry* entry, PackageLayout& layout, UnpackBudget& budget,
                  const std::filesystem::path& destination) {
    const char* rawPath = archive_entry_pathname(entry);
    const std::string path = rawPath ? rawPath : "";
    const auto type = archive_entry_filetype(entry);
    const char* hardlink = archive_entry_hardlink(entry);
    if (!hardlink && type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
        return fail("安装包含有不支持的文件类型：“" + path + "”");
    const char* symlink = type == AE_IFLNK ? archive_entry_symlink(entry) : nullptr;
    auto inside = layout.admit(path, kindOf(entry), hardlink ? hardlink : symlink ? symlink : "");
    if (!inside) return inside.takeError();
    if (hardlink) {
        // The archive names the target from its top folder, while the disk writer needs the place
        // on disk. The result is dereferenced untested, so this relies on admit having refused a
        // target that does not resolve.
        const std::string target = *entryPathInVersion(hardlink, layout.version());
        archive_entry_set_hardlink(entry, (destination / target).c_str());
    }
    // The apparent size: a sparse entry counts as large as it will look on the disk.
    const auto size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    // An unset or negative size counts as 0. Free space is measured again for each entry, after
    // the earlier ones were written.
    if (Status fits = budget.admit(path, size > 0 ? static_cast<std::uint64_t>(size) : 0, freeBytesAt(destination)); !fits)
        return fits;
    archive_entry_set_pathname(entry, (destination / *inside).c_str());
    // For example, 0775 and 04777 both become 0755.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);  // no set-id bits, nothing world-writable
    return okStatus();
}

}  // namespace

Status extractPackage(const std::filesystem::path& archivePath, std::string_view version,
                      const std::filesystem::path& destination, const UnpackLimits& limits) {
    std::unique_ptr<archive, ReaderCloser> reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK)
        return fail(archiveError(reader.get(), "无法打开安装包"));

    std::unique_ptr<archive, WriterCloser> writer(archive_write_disk_new());
    // Defence in depth beside the checks of every entry: never write through a link, never follow "..".
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    PackageLayout layout{std::string(version)};
    UnpackBudget budget(limits);
    bool any = false;
    archive_entry* entry;
    while (true) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) return fail(archiveError(reader.get(), "安装包已损坏"));
        any = true;
        if (Status placed = placeEntry(entry, layout, budget, destination); !placed) return placed;
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return fail(archiveError(writer.get(), "写入新版本失败"));
        if (archive_entry_size(entry) > 0)
            if (Status copied = copyData(reader.get(), writer.get()); !copied) return copied;
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return fail(archiveError(writer.get(), "写入新版本失败"));
    }
    // Closing applies folder times and permissions that libarchive puts off until the contents are
    // written, so it can still fail and is checked before success is reported.
    if (archive_write_close(writer.get()) != ARCHIVE_OK) return fail(archiveError(writer.get(), "写入新版本失败"));
    if (!any) return fail("安装包是空的");

    struct stat program {};
    const auto programPath = destination / kProgramFileName;
    // lstat does not follow links, so a symlink with the program's name is refused even when it
    // leads to an executable.
    if (lstat(programPath.c_str(), &program) != 0 || !S_ISREG(program.st_mode) || !(program.st_mode & S_IXUSR))
        return fail("安装包中没有可执行的程序文件“" + std::string(kProgramFileName) + "”");
    return okStatus();
}

}  // namespace mossle
