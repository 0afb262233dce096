// File and printer channels over the C library's streams.
#include "platform/channels.h"

#include <map>
#include <sys/stat.h>

#include "platform/console.h"

namespace nimbaris::platform {

namespace {

std::string without_trailing_blanks(const std::string& name)
{
    const std::size_t end = name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

std::map<std::string, std::string, std::less<>>& printer_devices()
{
    static std::map<std::string, std::string, std::less<>> devices{
        {"LPT1", "/dev/lp0"},
        {"LPT2", "/dev/lp1"},
    };
    return devices;
}

}  // namespace

bool file_exists(const std::string& path)
{
    const std::string name = without_trailing_blanks(path);
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void set_printer_device(std::string_view port, std::string device)
{
    printer_devices()[std::string(port)] = std::move(device);
}

std::string printer_device(std::string_view port)
{
    const auto& devices = printer_devices();
    const auto it = devices.find(without_trailing_blanks(std::string(port)));
    return it == devices.end() ? std::string() : it->second;
}

void Channel::close()
{
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
}

bool Channel::open_path(const std::string& path)
{
    close();
    const std::string name = without_trailing_blanks(path);
    if (name.empty())
        return false;
    stream_ = std::fopen(name.c_str(), "w");
    return stream_ != nullptr;
}

bool Channel::put(std::string_view bytes)
{
    if (stream_ == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
    return std::fflush(stream_) == 0 && ok;
}

bool FileChannel::open(const std::string& path) { return open_path(path); }

bool FileChannel::write_record(std::string_view rec)
{
    std::string line(rec);
    line += '\n';
    return put(line);
}

bool PrinterChannel::open(std::string_view port)
{
    const std::string name = without_trailing_blanks(std::string(port));
    if (is_open() && name == port_)
        return true;
    close();
    const std::string device = printer_device(name);
    if (device.empty() || !open_path(device))
        return false;
    port_ = name;
    at_line_start_ = true;
    return true;
}

void PrinterChannel::close()
{
    if (is_open() && !at_line_start_)
        put("\n");
    Channel::close();
    port_.clear();
    at_line_start_ = true;
}

bool PrinterChannel::write_record(std::string_view rec)
{
    if (!is_open())
        return false;
    return put(carriage_control(rec, at_line_start_));
}

}  // namespace nimbaris::platform
