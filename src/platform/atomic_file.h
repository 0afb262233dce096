// Replacing a file as a whole, so that a reader (or the next run) finds the old
// file or the new one and never a part of either.
//
// The new contents go to a temporary file of a unique name beside the target
// (in its folder, so that the final rename stays on one file system). On
// commit they are flushed to the disk (fsync), the temporary is renamed over
// the target in one step, and the folder is flushed too. The rules:
//
// - A symbolic link is followed: the file it names is replaced, the link
//   stays. A link that leads nowhere is refused.
// - Only a regular file is ever replaced: a directory, device, FIFO or socket
//   of that name is refused and left alone.
// - An existing file keeps its permission bits; a new one gets 0666 less the
//   umask.
// - Any failure (the target refused, the temporary not created, a write, the
//   fsync or the rename failing) removes the temporary and leaves the old file
//   byte for byte; error() says why, as "cannot ...: reason".
// - Temporaries are named "<target>.tmp-XXXXXX" (six random characters,
//   created exclusively). A temporary that another run left behind, or that a
//   run beside this one is still writing, is neither used nor removed.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace nimbaris::platform {

class AtomicFile {
public:
    AtomicFile();
    ~AtomicFile();  // abandons a replacement that was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Starts the replacement of path (or its creation); false when the target
    // is refused or no temporary can be created beside it.
    bool open(const std::string& path);

    // The contents, written through this stream or write(). A write that
    // fails sets the stream's badbit and error().
    std::ostream& stream() { return *stream_; }
    bool write(std::string_view bytes);

    // Flushes, syncs and renames; true when the target now holds exactly what
    // was written. Afterwards the object is closed either way.
    bool commit();
    // Removes the temporary; the target is untouched. Does nothing when
    // nothing is open.
    void abandon();

    bool is_open() const;
    // The temporary's name while open, else empty.
    const std::string& temporary_path() const { return temp_; }
    // Why the last open, write or commit failed (a write through stream()
    // included); empty when none did.
    std::string error() const;

private:
    class Buffer;

    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    std::string target_;  // the file the rename replaces (a link resolved)
    std::string shown_;   // the name as given, for messages
    std::string temp_;
    std::string error_;
};

// The whole file at once: open, write, commit. False with the reason in error
// when it fails; the old file is then untouched.
bool replace_file(const std::string& path, std::string_view contents, std::string& error);

}  // namespace nimbaris::platform
