#pragma once

#include "platform/ProcessControl.h"

namespace torvek {

// Thrown by SystemProcess and caught by main(), so the stack unwinds and every owner
// (the Qt application included) is destroyed before the process ends with the status.
struct ProcessExit {
    int status;
};

class SystemProcess : public ProcessControl {
protected:
    void end(int status) override { throw ProcessExit{status}; }
};

}  // namespace torvek
