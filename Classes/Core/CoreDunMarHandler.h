#pragma once
// CoreDunMarHandler: the managers' lifecycle operations, all optional (empty by default). The core drives
// them at launch (load), on entering the background (save, clear) and after an upgrade (updateBeforeLoad).

#include <optional>

class CoreDunMarHandler {
public:
    virtual ~CoreDunMarHandler() = default;
    virtual void load() {}
    virtual void save() {}
    virtual void clear() {}
    // The version number of the install being replaced: convert stored data before it is used.
    virtual void updateBeforeLoad(long /*oldVersion*/) {}
    virtual void updateAfterLoad(long /*version*/) {}
};

// What the core asks the install bookkeeping (the platform manager) before an upgrade's conversion: the
// stored record's old version number when this launch replaced an older install, else none.
class CoreDunMarUpgradeSource {
public:
    virtual ~CoreDunMarUpgradeSource() = default;
    virtual std::optional<long> coverInstallOldVersion() const = 0;
};
