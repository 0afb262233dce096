// A console on a typed keyboard script for the program's screens, with the
// visible lines of what it wrote.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace nimbaris::testing {

struct ScreenCapture {
    explicit ScreenCapture(std::string keys = "") : in(std::move(keys)) {}

    // The visible lines after the last screen clear.
    std::vector<std::string> lines() const
    {
        std::string text = out.str();
        const std::size_t cls = text.rfind(platform::CLEAR_SEQUENCE);
        if (cls != std::string::npos)
            text.erase(0, cls + platform::CLEAR_SEQUENCE.size());
        std::vector<std::string> result;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(text.substr(start, end - start));
        result.push_back(text.substr(start));
        return result;
    }

    std::istringstream in;
    std::ostringstream out;
    platform::Console con{in, out};
};

}  // namespace nimbaris::testing
