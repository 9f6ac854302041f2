/*
 * Keeps one process-wide hook for the share services; current() calls it once it is installed and
 * otherwise answers an empty set.
 */
#include "Account/AccountOutsideServices.h"

ns::Hook<AccountOutsideServices()>& AccountOutsideServices::provider() {
    static ns::Hook<AccountOutsideServices()> hook("AccountOutsideServices::provider");
    return hook;
}

AccountOutsideServices AccountOutsideServices::current() {
    auto& hook = provider();
    return hook.installed() ? hook() : AccountOutsideServices();
}
