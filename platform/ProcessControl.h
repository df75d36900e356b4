#pragma once

namespace torvek {

class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    // Ends the process with the given status; never returns.
    [[noreturn]] virtual void endProcess(int status) = 0;
};

}  // namespace torvek
