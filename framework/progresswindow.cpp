#include "progresswindow.h"

#include <atomic>

namespace {

class HiddenWindow : public ProgressWindow {
public:
    void setRange(int, int) override {}
    void setStep(int) override {}
    void stepIt() override {}
    void setPos(int) override {}
    void close() override {}
};

class HiddenService : public ProgressService {
public:
    std::unique_ptr<ProgressWindow> open(QWidget*) override { return std::make_unique<HiddenWindow>(); }
};

// Made on first use, so that a service installed while the program's statics are being made stays.
std::atomic<ProgressService*>& slot() {
    static std::atomic<ProgressService*> installed{nullptr};
    return installed;
}

} // namespace

ProgressService& ProgressService::instance() {
    static HiddenService hidden;
    ProgressService* s = slot().load();
    return s ? *s : hidden;
}

ProgressService* ProgressService::install(ProgressService* s) { return slot().exchange(s); }

ProgressService* ProgressService::installed() { return slot().load(); }
