#include "Account/AccountOutsideServices.h"

namespace {

AccountOutsideServices& installed() {
    static AccountOutsideServices services;
    return services;
}

}  // namespace

void AccountOutsideServices::install(AccountOutsideServices services) {
    installed() = std::move(services);
}

const AccountOutsideServices& AccountOutsideServices::current() {
    return installed();
}
