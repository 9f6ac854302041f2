#pragma once
// What the install bookkeeping asks of the file store on a fresh install: empty the cache folders, queued on
// the store's own queue before any screen exists. The user directory (records, database, recordings, music)
// is never part of it: a launch wrongly taken for a fresh install must cost no user data.

class CoreDunMarCacheClearing {
public:
    virtual ~CoreDunMarCacheClearing() = default;
    virtual void clearLastVersionCache() = 0;
};
