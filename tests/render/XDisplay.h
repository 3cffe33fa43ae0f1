#pragma once
// A private X server (Xvfb) for one test: started on a free display number, set as DISPLAY,
// stopped when the object goes away.
#include <string>
#include <sys/types.h>

namespace cr::test {

class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay() { Stop(); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    /// Empty when it started; otherwise why not (Xvfb missing, failed to start).
    std::string Start();
    void Stop();
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace cr::test
