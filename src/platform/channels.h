// Output channels for the results log: a disk file and a printer port.
//
// A file channel writes each record whole (its first character included) and
// ends it with a line end. A printer channel writes records under the console's
// carriage-control convention. Every record is flushed as it is written, so a
// program that is stopped keeps every completed row.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace nimbaris::platform {

bool file_exists(const std::string& path);

// Maps a printer port name ("LPT1", "LPT2") to the device it opens. By default
// LPT1 is /dev/lp0 and LPT2 is /dev/lp1; tests point them elsewhere.
void set_printer_device(std::string_view port, std::string device);
std::string printer_device(std::string_view port);

class Channel {
public:
    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() { close(); }

    bool is_open() const { return stream_ != nullptr; }
    void close();

    // Writes one record; false when the write failed.
    virtual bool write_record(std::string_view rec) = 0;

protected:
    bool open_path(const std::string& path);
    bool put(std::string_view bytes);

    std::FILE* stream_ = nullptr;
};

class FileChannel final : public Channel {
public:
    // Opens path for writing from its start (an existing file is replaced).
    bool open(const std::string& path) { return open_path(path); }
    bool write_record(std::string_view rec) override;
};

class PrinterChannel final : public Channel {
public:
    // Opens the device of a port name; false when it cannot be opened.
    bool open(std::string_view port);
    const std::string& port() const { return port_; }
    bool write_record(std::string_view rec) override;

private:
    std::string port_;
};

}  // namespace nimbaris::platform
