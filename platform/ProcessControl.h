#pragma once

#include <cstdlib>

namespace torvek {

class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Ends the process with the given status; never returns.
    [[noreturn]] void endProcess(int status) {
        end(status);
        std::abort();  // an implementation of end() that returned is a bug
    }

protected:
    virtual void end(int status) = 0;
};

}  // namespace torvek
